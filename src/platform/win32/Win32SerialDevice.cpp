#include "platform/win32/Win32SerialDevice.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace torvik::win32 {
namespace {

HANDLE AsHandle(DeviceHandle h) { return reinterpret_cast<HANDLE>(h); }

// "COM17" gives 17; anything else (LPT1, COMX, COM) gives 0.
int ComNumber(const char* name) {
    if (_strnicmp(name, "COM", 3) != 0 || !name[3]) return 0;
    for (const char* p = name + 3; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    return std::atoi(name + 3);
}

// The serial drivers enter every port they create here, value data "COMn".
void AddRegisteredPorts(std::vector<int>& ports) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        char valueName[256];
        char data[64] = {};
        DWORD nameLength = sizeof valueName, dataLength = sizeof data - 1, type = 0;
        const LONG result = RegEnumValueA(key, index, valueName, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataLength);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS || type != REG_SZ) continue;
        if (const int number = ComNumber(data)) ports.push_back(number);
    }
    RegCloseKey(key);
}

// Ports some virtual-port drivers create only as a device name, not in the registry.
void AddDosDevicePorts(std::vector<int>& ports) {
    std::vector<char> names(64 * 1024);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD length = QueryDosDeviceA(nullptr, names.data(), static_cast<DWORD>(names.size()));
        if (length != 0) break;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return;
        names.assign(names.size() * 4, '\0');
    }
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1)
        if (const int number = ComNumber(name)) ports.push_back(number);
}

}  // namespace

std::vector<int> Win32SerialDevice::ListPorts() {
    std::vector<int> ports;
    AddRegisteredPorts(ports);
    AddDosDevicePorts(ports);
    return ports;
}

// The first string QueryDosDevice gives is the name's current mapping.
std::string Win32SerialDevice::DeviceName(const std::string& name) {
    char target[1024] = {};
    if (QueryDosDeviceA(name.c_str(), target, sizeof target) == 0) return "";
    return target;
}

DeviceHandle Win32SerialDevice::Open(const std::string& name) {
    // The device namespace prefix is what lets COM10 and above open at all.
    const std::string path = "\\\\.\\" + name;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return reinterpret_cast<DeviceHandle>(h);
}

bool Win32SerialDevice::ApplyLineSettings(DeviceHandle h, const SerialLineSettings& settings) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(AsHandle(h), &dcb);
    dcb.BaudRate = settings.baudRate;
    dcb.ByteSize = settings.byteSize;
    dcb.StopBits = settings.stopBits;
    dcb.Parity = settings.parity;
    // A plain line whatever a previous user of the port left behind: binary (the
    // only mode Windows supports), no hardware or XON/XOFF flow control that could
    // hold the bytes back, DTR and RTS on (some adapters power the board's side
    // from them), every byte delivered, and no error that stops all I/O until cleared.
    dcb.fBinary = TRUE;
    dcb.fParity = settings.parity != NOPARITY;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    return SetCommState(AsHandle(h), &dcb) != FALSE;
}

bool Win32SerialDevice::SetTimeouts(DeviceHandle h, std::uint32_t writeTotalMs) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;  // with both read totals 0: return at once
    timeouts.WriteTotalTimeoutConstant = writeTotalMs;
    return SetCommTimeouts(AsHandle(h), &timeouts) != FALSE;
}

void Win32SerialDevice::SetQueueSizes(DeviceHandle h, std::uint32_t inQueue, std::uint32_t outQueue) {
    SetupComm(AsHandle(h), inQueue, outQueue);
}

bool Win32SerialDevice::ClearError(DeviceHandle h, std::uint32_t& bytesWaiting) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(AsHandle(h), &errors, &status)) return false;
    bytesWaiting = status.cbInQue;
    return true;
}

bool Win32SerialDevice::Read(DeviceHandle h, void* buffer, std::uint32_t count, std::uint32_t& bytesRead) {
    DWORD n = 0;
    const BOOL ok = ReadFile(AsHandle(h), buffer, count, &n, nullptr);
    bytesRead = n;
    return ok != FALSE;
}

// A write that reaches its total time-out completes successfully: only the count
// tells it apart.
bool Win32SerialDevice::Write(DeviceHandle h, const void* buffer, std::uint32_t count, std::uint32_t& bytesWritten) {
    DWORD n = 0;
    const BOOL ok = WriteFile(AsHandle(h), buffer, count, &n, nullptr);
    bytesWritten = n;
    return ok != FALSE;
}

bool Win32SerialDevice::Close(DeviceHandle h) { return CloseHandle(AsHandle(h)) != FALSE; }

}  // namespace torvik::win32
