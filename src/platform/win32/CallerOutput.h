// Where a command-line start's output goes (the scripts' commands, /service): the
// handle it was given when redirected, else the console of the process that started
// it (cmd, PowerShell); none when neither. Torvik.exe is a window program, so it has
// no console of its own.
#pragma once

#include <windows.h>

#include <string>

namespace torvik::win32 {

class CallerOutput {
public:
    CallerOutput();
    void Write(const std::wstring& text);
    void Write(const std::string& gbk);

private:
    HANDLE handle_ = nullptr;
    bool console_ = false;
    UINT codePage_ = CP_OEMCP;
};

}  // namespace torvik::win32
