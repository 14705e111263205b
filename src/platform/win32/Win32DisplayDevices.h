/*
 * Declares the SetupAPI-backed DisplayDevices. set_ holds the device information set between Open
 * and Close, and INVALID_HANDLE_VALUE at any other time.
 */
#pragma once

#include <windows.h>
#include <setupapi.h>

#include "platform/DisplayDevices.h"

namespace torvik::win32 {

class Win32DisplayDevices : public DisplayDevices {
public:
    bool Open() override;
    bool Exists(int index) override;
    bool Description(int index, std::string& description) override;
    bool InstanceId(int index, std::string& instanceId) override;
    bool Status(int index, DisplayDeviceStatus& status) override;
    void Close() override;

private:
    bool Record(int index, SP_DEVINFO_DATA& record);

    HDEVINFO set_ = INVALID_HANDLE_VALUE;
};

}  // namespace torvik::win32
