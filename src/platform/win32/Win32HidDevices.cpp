#include "platform/win32/Win32HidDevices.h"

#include <dbt.h>
extern "C" {
#include <hidsdi.h>
}

#include <memory>
#include <vector>

namespace torvik::win32 {
namespace {

// The records' size members are the sizes of this build's structures: the fixed
// part of the detail record is 5 bytes in a 32-bit build (packed) and 8 in a
// 64-bit one, and SetupAPI refuses any other value.
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) == (sizeof(void*) == 8 ? 8 : 5),
              "SP_DEVICE_INTERFACE_DETAIL_DATA_A has the size SetupAPI expects");
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == (sizeof(void*) == 8 ? 32 : 28),
              "SP_DEVICE_INTERFACE_DATA has the size SetupAPI expects");

// How long a cancelled write may take to come back before its record is left to the driver.
constexpr DWORD kCancelGraceMs = 200;

HANDLE AsHandle(DeviceHandle h) { return reinterpret_cast<HANDLE>(h); }

DeviceHandle OpenDevice(const std::string& path, DWORD access, DWORD flags) {
    HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags,
                           nullptr);
    return reinterpret_cast<DeviceHandle>(h);
}

}  // namespace

void Win32HidDevices::BeginEnumeration() {
    HidD_GetHidGuid(&hidGuid_);
    infoSet_ = SetupDiGetClassDevsA(&hidGuid_, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
}

bool Win32HidDevices::InterfacePath(int index, std::string& path) {
    if (infoSet_ == INVALID_HANDLE_VALUE) return false;
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(infoSet_, nullptr, &hidGuid_, static_cast<DWORD>(index), &data)) return false;
    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailA(infoSet_, &data, nullptr, 0, &required, nullptr);
    path.clear();
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return true;  // no path: opens fail, not the board
    std::vector<unsigned char> buffer(required, 0);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);  // the fixed part, for this build's architecture
    if (SetupDiGetDeviceInterfaceDetailA(infoSet_, &data, detail, required, nullptr, nullptr))
        path = detail->DevicePath;
    return true;
}

void Win32HidDevices::EndEnumeration() {
    if (infoSet_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(infoSet_);
    infoSet_ = INVALID_HANDLE_VALUE;
}

DeviceHandle Win32HidDevices::OpenQuery(const std::string& path) { return OpenDevice(path, 0, 0); }
DeviceHandle Win32HidDevices::OpenWrite(const std::string& path) {
    return OpenDevice(path, GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
}

DeviceHandle Win32HidDevices::OpenRead(const std::string& path) {
    const DeviceHandle h = OpenDevice(path, GENERIC_READ, FILE_FLAG_OVERLAPPED);
    if (!readEvent_) {
        readEvent_ = CreateEventA(nullptr, TRUE, TRUE, "");
        readOverlapped_.hEvent = readEvent_;
    }
    return h;
}

bool Win32HidDevices::GetAttributes(DeviceHandle query, std::uint16_t& vendorId, std::uint16_t& productId) {
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (!HidD_GetAttributes(AsHandle(query), &attributes)) return false;
    vendorId = attributes.VendorID;
    productId = attributes.ProductID;
    return true;
}

std::uint16_t Win32HidDevices::GetOutputReportLength(DeviceHandle query) {
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(AsHandle(query), &preparsed)) return 0;
    HIDP_CAPS caps{};
    HidP_GetCaps(preparsed, &caps);
    HidD_FreePreparsedData(preparsed);
    return caps.OutputReportByteLength;
}

void Win32HidDevices::RegisterForNotifications() {
    DEV_BROADCAST_DEVICEINTERFACE_A filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = hidGuid_;
    RegisterDeviceNotificationA(mainWindow_(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

// An overlapped write, waited for at most `timeoutMs`: a synchronous WriteFile on
// a device that stops taking reports would never return.
bool Win32HidDevices::WriteReport(DeviceHandle write, const std::uint8_t* report, std::size_t length,
                                  unsigned timeoutMs) {
    if (!writeEvent_) writeEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!writeEvent_) return false;
    // The driver owns the record and the bytes until the write has completed.
    auto pending = std::make_unique<PendingWrite>();
    pending->bytes.assign(report, report + length);
    pending->overlapped.hEvent = writeEvent_;
    ResetEvent(writeEvent_);
    const HANDLE device = AsHandle(write);
    const bool completed =
        WriteFile(device, pending->bytes.data(), static_cast<DWORD>(length), nullptr, &pending->overlapped) != FALSE;
    if (!completed && GetLastError() != ERROR_IO_PENDING) return false;
    if (!completed && WaitForSingleObject(writeEvent_, timeoutMs) != WAIT_OBJECT_0) {
        CancelIo(device);  // the write was issued by this thread; it completes with ERROR_OPERATION_ABORTED
        if (WaitForSingleObject(writeEvent_, kCancelGraceMs) != WAIT_OBJECT_0) {
            // A driver that ignores the cancel may still use the record, the bytes and
            // the event; they stay with it (closing the handle ends the write).
            pending.release();
            writeEvent_ = nullptr;
            return false;
        }
        return false;
    }
    // The report reached the device only when the whole of it was taken.
    DWORD written = 0;
    return GetOverlappedResult(device, &pending->overlapped, &written, FALSE) != FALSE && written == length;
}

void Win32HidDevices::Close(DeviceHandle h) { CloseHandle(AsHandle(h)); }

}  // namespace torvik::win32
