#pragma once

#include "platform/StartupShortcut.h"

namespace torvik::win32 {

// <Startup folder>\<exe name>.lnk, written through the shell's link object.
class Win32StartupShortcut : public StartupShortcut {
public:
    ShortcutTarget Target(std::string& elsewhere) override;
    bool Create() override;
    bool Remove() override;
};

}  // namespace torvik::win32
