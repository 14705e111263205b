#include "device/DeviceSearch.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace torvik {
namespace {

constexpr int kHighestComPort = 255;
constexpr unsigned kReplyWaitMs = 100;
constexpr int kReplyBufferSize = 9;

// The search's line settings: 9600 baud, 8 data bits, stop-bits code 1 (the port
// falls back to one stop bit where the driver refuses it), no parity, 1 KB queues.
bool OpenForProbe(CSerialPort& port, int number) { return port.Open(number, 9600, 8, 1, 0, 1024, 1024); }

bool WaitingReply(CSerialPort& port, int& count) {
    count = port.BytesAvailable();
    return count >= 1 && count <= kReplyBufferSize;
}

}  // namespace

unsigned VersionFromProbeReply(const unsigned char* reply, int length) {
    const unsigned high = length >= 2 ? reply[1] : 0;
    const unsigned low = length >= 3 ? reply[2] : 0;
    return high * 256 + low;
}

// Opening an outgoing Bluetooth serial port connects to the remote device, which
// can hold CreateFile for many seconds; such ports are Bluetooth modem devices.
bool IsBluetoothPort(const std::string& deviceName) {
    static const char kPrefix[] = "\\device\\bthmodem";
    const std::size_t n = sizeof kPrefix - 1;
    if (deviceName.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(deviceName[i])) != kPrefix[i]) return false;
    return true;
}

std::vector<int> PortsToProbe(SerialDevice& device) {
    std::vector<int> ports = device.ListPorts();
    ports.erase(std::remove_if(ports.begin(), ports.end(), [](int n) { return n < 1 || n > kHighestComPort; }),
                ports.end());
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    ports.erase(std::remove_if(ports.begin(), ports.end(),
                               [&device](int n) {
                                   return IsBluetoothPort(device.DeviceName("COM" + std::to_string(n)));
                               }),
                ports.end());
    return ports;
}

SearchStep DeviceSearch::Start(const DeviceSearchContext& c) {
    SearchStep step;
    if (UnderWay()) return step;
    c.hid.FindHidDevice();
    step.started = true;
    c.link.versionClass = 0;
    versionCode_ = 0;
    boardAnswered_ = queryWritten_ = false;
    if (!c.link.overHid) {
        if (!c.link.connected) {
            if (c.serialPort) {
                if (c.serialPort->IsOpen()) c.serialPort->Close();  // the port of a lost link
                ports_ = PortsToProbe(c.serialDevice);
                nextPort_ = 0;
                ProbeNextPort(c);
                if (UnderWay()) return step;  // the timer takes it from here
            }
        } else {
            // A search while the serial board is still linked (the find button) leaves
            // the ports alone and keeps showing that board's version and display controls.
            versionCode_ = c.link.serialVersionCode;
            c.link.versionClass = static_cast<std::int32_t>(versionCode_ / 100);
        }
    }
    Finish(c, step);
    return step;
}

// Opens the next listed port and writes the probe to it; Idle when none is left.
// A port that does not open, or does not take the probe (failed or timed out), is
// passed over at once; a port that took it stays open until the next one is tried.
void DeviceSearch::ProbeNextPort(const DeviceSearchContext& c) {
    CSerialPort& port = *c.serialPort;
    while (nextPort_ < ports_.size()) {
        const int number = ports_[nextPort_++];
        if (port.IsOpen()) port.Close();
        if (!OpenForProbe(port, number)) continue;
        if (!port.Write(&command::kProbe, 1)) continue;
        WaitThenContinue(c, Phase::AwaitProbeReply);
        return;
    }
    phase_ = Phase::Idle;
}

void DeviceSearch::WaitThenContinue(const DeviceSearchContext& c, Phase next) {
    phase_ = next;
    waitStartedMs_ = c.clock.MonotonicMs();
    c.dialog.SetTimer(kSearchTimerId, kReplyWaitMs);  // (re)starts the 100 ms from now
}

SearchStep DeviceSearch::OnTimer(const DeviceSearchContext& c) {
    SearchStep step;
    if (!UnderWay() || !c.serialPort) {  // a stale expiry, or the port was released
        phase_ = Phase::Idle;
        c.dialog.KillTimer(kSearchTimerId);
        return step;
    }
    if (c.clock.MonotonicMs() - waitStartedMs_ < kReplyWaitMs) return step;  // never read early
    CSerialPort& port = *c.serialPort;
    int count = 0;
    switch (phase_) {
    case Phase::AwaitProbeReply:
        std::memset(reply_, 0, sizeof reply_);
        if (WaitingReply(port, count)) port.Read(reply_, static_cast<std::uint32_t>(count));
        if (count < 1 || count > kReplyBufferSize || reply_[0] != command::kProbeReply) {
            ProbeNextPort(c);
            if (!UnderWay()) Finish(c, step);
            return step;
        }
        boardAnswered_ = true;
        boardPort_ = ports_[nextPort_ - 1];
        versionCode_ = VersionFromProbeReply(reply_, count);
        WaitThenContinue(c, Phase::SendCountQuery);
        return step;
    case Phase::SendCountQuery: {
        const std::uint8_t query[2] = {command::kCountQuery, reply_[1]};  // the version's high byte
        queryWritten_ = port.Write(query, sizeof query);
        WaitThenContinue(c, Phase::AwaitCountReply);
        return step;
    }
    case Phase::AwaitCountReply:
        // The count is the second byte of the answer; an answer of one byte carries none.
        if (WaitingReply(port, count) && count >= 2) {
            port.Read(reply_, static_cast<std::uint32_t>(count));
            c.link.reportedResets = reply_[1];
            step.resetCount = reply_[1];
        }
        Finish(c, step);
        return step;
    case Phase::Idle:
        return step;
    }
    return step;
}

// The outcome, in the link state and in Outcome(). The board's port stays open as
// the serial link; no other port does.
void DeviceSearch::Finish(const DeviceSearchContext& c, SearchStep& step) {
    phase_ = Phase::Idle;
    c.dialog.KillTimer(kSearchTimerId);
    if (boardAnswered_) {
        c.link.serialVersionCode = static_cast<std::uint16_t>(versionCode_);
        c.link.serialPortNumber = boardPort_;
        c.link.versionClass = static_cast<std::int32_t>(versionCode_ / 100);
        c.link.connected = queryWritten_;  // a query the port did not take loses the board again
    }
    // The last port tried is no board's: it is not kept open.
    if (!c.link.connected && c.serialPort && c.serialPort->IsOpen()) c.serialPort->Close();
    outcome_ = SearchOutcome{true, c.link.connected, versionCode_};
    step.ended = true;
    step.firstOfRun = !c.link.searchedOnce;
    c.link.searchedOnce = true;
}

}  // namespace torvik
