// Serial ports through the Win32 communications calls; nothing more than the calls.
#pragma once

#include "platform/SerialDevice.h"

namespace torvik::win32 {

class Win32SerialDevice : public SerialDevice {
public:
    // The ports in the serial-device map of the registry and the COMn device names.
    std::vector<int> ListPorts() override;
    std::string DeviceName(const std::string& name) override;
    DeviceHandle Open(const std::string& name) override;
    bool ApplyLineSettings(DeviceHandle h, const SerialLineSettings& settings) override;
    bool SetTimeouts(DeviceHandle h, std::uint32_t writeTotalMs) override;
    void SetQueueSizes(DeviceHandle h, std::uint32_t inQueue, std::uint32_t outQueue) override;
    bool ClearError(DeviceHandle h, std::uint32_t& bytesWaiting) override;
    bool Read(DeviceHandle h, void* buffer, std::uint32_t count, std::uint32_t& bytesRead) override;
    bool Write(DeviceHandle h, const void* buffer, std::uint32_t count, std::uint32_t& bytesWritten) override;
    bool Close(DeviceHandle h) override;
};

}  // namespace torvik::win32
