// Serial ports in memory: named ports with scripted failures, a record of every
// call, and bytes the other end sends. A board model can sit behind a port.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FakeClock.h"
#include "platform/SerialDevice.h"

namespace torvik::testing {

struct FakeSerialLine {
    bool exists = true;
    bool listed = true;            // in the system's list of serial ports
    bool refuseSettings = false;   // the driver rejects any line settings
    bool failClose = false;        // CloseHandle fails while set
    bool failClearError = false;
    bool failWrite = false;
    bool failTimeouts = false;     // SetCommTimeouts fails
    // Writes never drain (a stuck adapter, a full buffer): each one waits out the
    // write time-out on the clock and, as on Windows, succeeds with 0 bytes written;
    // without a time-out it waits an hour.
    bool blockWrites = false;
    std::string deviceName = "\\Device\\Serial0";  // what QueryDosDevice maps the name to
    std::deque<std::uint8_t> incoming;   // bytes waiting to be read
    std::vector<std::uint8_t> written;   // everything the program wrote
    SerialLineSettings settings;         // the last accepted settings
    std::vector<SerialLineSettings> requested;  // every setting asked for, refused ones too
    std::uint32_t inQueue = 0, outQueue = 0;
    bool immediateReads = false;
    std::uint32_t writeTimeoutMs = 0;    // 0: writes wait without limit
    // Called for every successful write, e.g. to let a board model answer.
    std::function<void(const std::uint8_t*, std::size_t)> onWrite;
    // Called before the waiting bytes are counted or read, to deliver late answers.
    std::function<void(std::deque<std::uint8_t>&)> refill;
};

// Refuses line settings the way Windows' serial drivers do: one and a half stop
// bits with 6 to 8 data bits, and two stop bits with 5.
class FakeSerialDevice : public SerialDevice {
public:
    FakeSerialDevice() = default;
    explicit FakeSerialDevice(FakeClock& clock) : clock_(&clock) {}

    FakeSerialLine& Port(const std::string& name) { return ports_[name]; }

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

    // Every call in order, e.g. "open COM3", "settings", "close COM3".
    const std::vector<std::string>& calls() const { return calls_; }
    // Names of the ports whose handles are open now.
    std::vector<std::string> OpenPorts() const;

private:
    FakeSerialLine* LineOf(DeviceHandle h);

    FakeClock* clock_ = nullptr;  // where blocked writes spend their time
    std::map<std::string, FakeSerialLine> ports_;
    std::map<DeviceHandle, std::string> open_;
    DeviceHandle nextHandle_ = 1;
    std::vector<std::string> calls_;
};

}  // namespace torvik::testing
