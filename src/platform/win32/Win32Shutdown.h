/*
 * Puts the Shutdown port on Win32: the process token is opened, its shutdown privilege enabled,
 * and a forced restart requested, with message boxes owned by whatever window `owner_` returns.
 * EnableShutdownPrivilege needs OpenProcessToken first.
 */
#pragma once

#include <windows.h>

#include <functional>

#include "platform/Shutdown.h"

namespace torvik::win32 {

class Win32Shutdown : public Shutdown {
public:
    // `owner` gives the window the message boxes belong to.
    explicit Win32Shutdown(std::function<HWND()> owner) : owner_(std::move(owner)) {}

    bool OpenProcessToken() override;
    bool EnableShutdownPrivilege() override;
    void CloseProcessToken() override;
    bool RequestForcedReboot() override;
    void MessageBox(const std::string& text) override;

private:
    std::function<HWND()> owner_;
    // Set by OpenProcessToken; CloseProcessToken closes it and resets it to null, so a second
    // close does nothing.
    HANDLE token_ = nullptr;
};

}  // namespace torvik::win32
