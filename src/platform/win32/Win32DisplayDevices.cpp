/*
 * Enumerates present display adapters through SetupAPI. Open takes a snapshot of the display
 * class, and each query re-fetches the record at its index through Record. Indices are positions
 * in that snapshot, and every query fails after Close or a failed Open. Text properties are read
 * as wide strings and converted to GBK.
 */
#include "platform/win32/Win32DisplayDevices.h"

#include <cfgmgr32.h>
#include <devguid.h>

#include "platform/win32/Gbk.h"

namespace torvik::win32 {

bool Win32DisplayDevices::Open() {
    // DIGCF_PRESENT leaves out adapters that are installed but not attached.
    set_ = SetupDiGetClassDevsW(&GUID_DEVCLASS_DISPLAY, nullptr, nullptr, DIGCF_PRESENT);
    return set_ != INVALID_HANDLE_VALUE;
}

bool Win32DisplayDevices::Record(int index, SP_DEVINFO_DATA& record) {
    // The record is zeroed and given its size each time, because SetupAPI checks cbSize.
    record = SP_DEVINFO_DATA{};
    record.cbSize = sizeof record;  // 28 in a 32-bit build, 32 in a 64-bit one
    // An index past the last adapter fails, so callers can test Exists(0), Exists(1) and so on
    // until it gives false.
    return set_ != INVALID_HANDLE_VALUE && SetupDiEnumDeviceInfo(set_, static_cast<DWORD>(index), &record) != FALSE;
}

bool Win32DisplayDevices::Exists(int index) {
    SP_DEVINFO_DATA record;
    return Record(index, record);
}

bool Win32DisplayDevices::Description(int index, std::string& description) {
    SP_DEVINFO_DATA record;
    if (!Record(index, record)) return false;
    wchar_t buffer[256] = {};
    // One wide character short of the buffer, so the zero-filled last slot always stays a
    // terminator. Of 512 bytes, 510 are offered. A longer description makes the call fail instead
    // of being cut.
    if (!SetupDiGetDeviceRegistryPropertyW(set_, &record, SPDRP_DEVICEDESC, nullptr,
                                           reinterpret_cast<BYTE*>(buffer), sizeof buffer - sizeof(wchar_t), nullptr))
        return false;
    description = GbkFromWide(buffer);
    return true;
}

bool Win32DisplayDevices::InstanceId(int index, std::string& instanceId) {
    SP_DEVINFO_DATA record;
    if (!Record(index, record)) return false;
    wchar_t buffer[MAX_DEVICE_ID_LEN + 1] = {};  // the size limit of a device instance ID
    if (!SetupDiGetDeviceInstanceIdW(set_, &record, buffer, MAX_DEVICE_ID_LEN + 1, nullptr)) return false;
    instanceId = GbkFromWide(buffer);
    return true;
}

bool Win32DisplayDevices::Status(int index, DisplayDeviceStatus& status) {
    SP_DEVINFO_DATA record;
    if (!Record(index, record)) return false;
    ULONG flags = 0, problem = 0;
    // The record's DevInst identifies the device node whose status Configuration Manager reports.
    if (CM_Get_DevNode_Status(&flags, &problem, record.DevInst, 0) != CR_SUCCESS) return false;
    status.hasProblem = (flags & DN_HAS_PROBLEM) != 0;
    status.problemCode = status.hasProblem ? problem : 0;  // meaningful only with DN_HAS_PROBLEM
    return true;
}

void Win32DisplayDevices::Close() {
    // Safe to call twice: the handle is reset so the list is destroyed only once.
    if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
    set_ = INVALID_HANDLE_VALUE;
}

}  // namespace torvik::win32
