/*
 * Keeps serial ports by name in memory and hands out numbered handles: Open records a handle
 * against a port name, and every later call finds that port's FakeSerialLine through LineOf. Each
 * call appends a short entry to calls_ before doing anything else, so the record includes calls
 * that fail. The line's flags choose each failure. Its refill and onWrite callbacks let a board
 * model deliver bytes and react to what the program writes.
 */
#include "FakeSerialDevice.h"

#include <algorithm>
#include <cstring>

namespace torvik::testing {

// An unknown or already closed handle gives nullptr, which each caller turns into a failure.
FakeSerialLine* FakeSerialDevice::LineOf(DeviceHandle h) {
    auto it = open_.find(h);
    return it == open_.end() ? nullptr : &ports_[it->second];
}

namespace {

// One hour, the time a blocked write spends on the clock when the line has no write time-out.
constexpr std::uint32_t kBlockedForGoodMs = 3600 * 1000;

// Stop bits are coded 0, 1 and 2, and 1 means one and a half. For example, stopBits 1 with 8 data
// bits is refused, and stopBits 2 with 5 data bits is refused.
bool DriverRefuses(const SerialLineSettings& settings) {
    const bool oneAndHalf = settings.stopBits == 1, two = settings.stopBits == 2;
    return (oneAndHalf && settings.byteSize >= 6) || (two && settings.byteSize == 5);
}

}  // namespace

std::vector<int> FakeSerialDevice::ListPorts() {
    calls_.push_back("list");
    std::vector<int> numbers;
    // The map sorts names as strings, so COM10 comes before COM2, giving {10, 2}.
    for (const auto& [name, line] : ports_)
        if (line.exists && line.listed && name.rfind("COM", 0) == 0) numbers.push_back(std::stoi(name.substr(3)));
    return numbers;  // in name order, as the system's list need not be sorted by number
}

std::string FakeSerialDevice::DeviceName(const std::string& name) {
    calls_.push_back("device-name " + name);
    auto port = ports_.find(name);
    return port == ports_.end() || !port->second.exists ? std::string() : port->second.deviceName;
}

DeviceHandle FakeSerialDevice::Open(const std::string& name) {
    calls_.push_back("open " + name);
    auto port = ports_.find(name);
    if (port == ports_.end() || !port->second.exists) return kInvalidDeviceHandle;
    // Only one handle per name: a second Open of a port already open gets the invalid handle.
    // Handle numbers start at 1 and are never reused.
    for (const auto& [handle, openName] : open_)
        if (openName == name) return kInvalidDeviceHandle;  // opened exclusively
    const DeviceHandle h = nextHandle_++;
    open_[h] = name;
    return h;
}

bool FakeSerialDevice::ApplyLineSettings(DeviceHandle h, const SerialLineSettings& settings) {
    calls_.push_back("settings");
    FakeSerialLine* line = LineOf(h);
    // The request is recorded before any refusal; line->settings changes only on success.
    if (line) line->requested.push_back(settings);
    if (!line || line->refuseSettings || DriverRefuses(settings)) return false;
    line->settings = settings;
    return true;
}

bool FakeSerialDevice::SetTimeouts(DeviceHandle h, std::uint32_t writeTotalMs) {
    calls_.push_back("timeouts");
    FakeSerialLine* line = LineOf(h);
    if (!line || line->failTimeouts) return false;
    line->immediateReads = true;
    line->writeTimeoutMs = writeTotalMs;
    return true;
}

void FakeSerialDevice::SetQueueSizes(DeviceHandle h, std::uint32_t inQueue, std::uint32_t outQueue) {
    calls_.push_back("queues");
    if (FakeSerialLine* line = LineOf(h)) {
        line->inQueue = inQueue;
        line->outQueue = outQueue;
    }
}

bool FakeSerialDevice::ClearError(DeviceHandle h, std::uint32_t& bytesWaiting) {
    calls_.push_back("clear-error");
    FakeSerialLine* line = LineOf(h);
    if (!line || line->failClearError) return false;
    // Running refill here lets bytes that arrive late show up in bytesWaiting before the read.
    if (line->refill) line->refill(line->incoming);
    bytesWaiting = static_cast<std::uint32_t>(line->incoming.size());
    return true;
}

bool FakeSerialDevice::Read(DeviceHandle h, void* buffer, std::uint32_t count, std::uint32_t& bytesRead) {
    calls_.push_back("read");
    bytesRead = 0;
    FakeSerialLine* line = LineOf(h);
    if (!line) return false;
    if (line->refill) line->refill(line->incoming);
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (bytesRead < count && !line->incoming.empty()) {
        out[bytesRead++] = line->incoming.front();
        line->incoming.pop_front();
    }
    // Reads never wait, so an empty queue still succeeds with bytesRead 0.
    return true;
}

// A write that reaches its total time-out is completed by the serial driver with
// a time-out status, which WriteFile reports as success: only the count shows it.
bool FakeSerialDevice::Write(DeviceHandle h, const void* buffer, std::uint32_t count, std::uint32_t& bytesWritten) {
    calls_.push_back("write");
    bytesWritten = 0;
    FakeSerialLine* line = LineOf(h);
    if (!line || line->failWrite) return false;
    if (line->blockWrites) {
        if (clock_) clock_->ms += line->writeTimeoutMs ? line->writeTimeoutMs : kBlockedForGoodMs;
        return true;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    line->written.insert(line->written.end(), bytes, bytes + count);
    bytesWritten = count;
    // The bytes are recorded before onWrite runs, so a board model that answers sees the write
    // already in written.
    if (line->onWrite) line->onWrite(bytes, count);
    return true;
}

bool FakeSerialDevice::Close(DeviceHandle h) {
    const auto open = open_.find(h);
    calls_.push_back("close " + (open == open_.end() ? std::string("?") : open->second));
    FakeSerialLine* line = LineOf(h);
    // If failClose is set, the handle stays open and OpenPorts still lists it.
    if (!line || line->failClose) return false;
    open_.erase(h);
    return true;
}

std::vector<std::string> FakeSerialDevice::OpenPorts() const {
    std::vector<std::string> names;
    for (const auto& [handle, name] : open_) names.push_back(name);
    return names;
}

}  // namespace torvik::testing
