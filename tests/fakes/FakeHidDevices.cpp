/*
 * Keeps HID interfaces in memory in enumeration order, and lets each one fail at a chosen step.
 * Open calls hand out numbered handles mapped to a path. Attribute reads and writes resolve a
 * handle back to its path and then to an interface that is still present. Clearing present on an
 * interface makes every handle already open on it fail.
 */
#include "FakeHidDevices.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "device/OemTable.h"

namespace torvik::testing {

// The path is built from the current count, so each Add gets a distinct one. The returned
// reference lives inside a vector and stays valid only until the next Add.
FakeHidInterface& FakeHidDevices::Add(std::uint16_t vendorId, std::uint16_t productId) {
    FakeHidInterface i;
    i.path = "\\\\?\\hid#" + std::to_string(interfaces_.size());
    i.vendorId = vendorId;
    i.productId = productId;
    interfaces_.push_back(i);
    return interfaces_.back();
}

FakeHidInterface& FakeHidDevices::Board() { return Add(OemTable::kBoardVendorId, OemTable::kBoardProductId); }

FakeHidInterface* FakeHidDevices::Present(const std::string& path) {
    for (FakeHidInterface& i : interfaces_)
        if (i.path == path && i.present) return &i;
    return nullptr;
}

// Only present interfaces are counted. With the second of three unplugged, index 1 returns the
// third one's path.
bool FakeHidDevices::InterfacePath(int index, std::string& path) {
    int n = 0;
    for (const FakeHidInterface& i : interfaces_) {
        if (!i.present) continue;
        if (n++ == index) {
            path = i.path;
            return true;
        }
    }
    return false;
}

// Handles start at 100 and only increase, so a closed handle is never handed out again.
DeviceHandle FakeHidDevices::NewHandle(const std::string& path) {
    handles_.emplace_back(next_, path);
    return next_++;
}

DeviceHandle FakeHidDevices::OpenQuery(const std::string& path) {
    opened.push_back("query " + path);
    FakeHidInterface* i = Present(path);
    return i && !i->failOpenQuery ? NewHandle(path) : kInvalidDeviceHandle;
}

DeviceHandle FakeHidDevices::OpenWrite(const std::string& path) {
    opened.push_back("write " + path);
    FakeHidInterface* i = Present(path);
    return i && !i->failOpenWrite ? NewHandle(path) : kInvalidDeviceHandle;
}

// Read opens have no failure flag. They fail only when the interface is absent.
DeviceHandle FakeHidDevices::OpenRead(const std::string& path) {
    opened.push_back("read " + path);
    return Present(path) ? NewHandle(path) : kInvalidDeviceHandle;
}

static const std::string* PathOf(const std::vector<std::pair<DeviceHandle, std::string>>& handles, DeviceHandle h) {
    for (const auto& [handle, path] : handles)
        if (handle == h) return &path;
    return nullptr;
}

bool FakeHidDevices::GetAttributes(DeviceHandle query, std::uint16_t& vendorId, std::uint16_t& productId) {
    const std::string* path = PathOf(handles_, query);
    FakeHidInterface* i = path ? Present(*path) : nullptr;
    if (!i || i->failAttributes) return false;
    vendorId = i->vendorId;
    productId = i->productId;
    return true;
}

std::uint16_t FakeHidDevices::GetOutputReportLength(DeviceHandle query) {
    const std::string* path = PathOf(handles_, query);
    FakeHidInterface* i = path ? Present(*path) : nullptr;
    return i ? i->outputReportLength : 0;
}

// The time-out is recorded before any check, so failed writes are listed too. The report is stored
// before onReport runs, so the callback already sees it in reports.
bool FakeHidDevices::WriteReport(DeviceHandle write, const std::uint8_t* report, std::size_t length,
                                 unsigned timeoutMs) {
    writeTimeoutsMs.push_back(timeoutMs);
    const std::string* path = PathOf(handles_, write);
    FakeHidInterface* i = path ? Present(*path) : nullptr;  // unplugged: the handle is dead
    if (!i || i->failWrite) return false;
    if (i->writeNeverCompletes) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, kNeverCompletesCapMs)));
        return false;
    }
    i->reports.emplace_back(report, report + length);
    if (i->onReport) i->onReport(report, length);
    return true;
}

// Removes every entry for the handle. An unknown or already closed handle is a no-op.
void FakeHidDevices::Close(DeviceHandle h) {
    handles_.erase(std::remove_if(handles_.begin(), handles_.end(), [h](const auto& e) { return e.first == h; }),
                   handles_.end());
}

}  // namespace torvik::testing
