// Finds the board: HID first, then (unless HID was ever found) the serial ports the
// system lists, in ascending order, with the probe; records the outcome in the link
// state and returns what each step came to. It shows nothing and logs nothing: the
// window does, from what it returns.
//
// The search never blocks the window: HID is looked at when the search starts, and
// each serial port is probed in steps on the search's own timer: write the probe,
// come back 100 ms later for the reply, then the next port; for the board, 100 ms
// more before the reset-count query and 100 ms more before its answer.
#pragma once

#include <string>
#include <vector>

#include "device/CommandProtocol.h"
#include "platform/Clock.h"
#include "platform/DialogPort.h"

namespace torvik {

constexpr int kSearchTimerId = 101;  // the window's second timer, alive only while a search waits

struct DeviceSearchContext {
    LinkState& link;
    HidChannel& hid;
    CSerialPort* serialPort;  // null once the window has released it
    SerialDevice& serialDevice;
    DialogPort& dialog;  // its timers only
    Clock& clock;
};

// What one step of the search came to.
struct SearchStep {
    bool started = false;      // a search began: what the last one found no longer stands
    int resetCount = -1;       // the board's count of the resets it made, read in this step; -1 none
    bool ended = false;        // the search ended in this step: Outcome() says what it found
    bool firstOfRun = false;   // ...and it was the run's first search
};

// What the last search found; `ended` false before the first ends.
struct SearchOutcome {
    bool ended = false;
    bool linked = false;
    unsigned versionCode = 0;  // the serial board's, as the probe answered; 0 for HID
};

class DeviceSearch {
public:
    // Starts a search; a search already under way is joined, not started again.
    // Without serial ports to probe the search ends before this returns.
    SearchStep Start(const DeviceSearchContext& c);
    // The search timer fired: the next step, once its 100 ms wait is over.
    SearchStep OnTimer(const DeviceSearchContext& c);
    bool UnderWay() const { return phase_ != Phase::Idle; }
    const SearchOutcome& Outcome() const { return outcome_; }

private:
    enum class Phase { Idle, AwaitProbeReply, SendCountQuery, AwaitCountReply };

    void ProbeNextPort(const DeviceSearchContext& c);
    void WaitThenContinue(const DeviceSearchContext& c, Phase next);
    void Finish(const DeviceSearchContext& c, SearchStep& step);

    Phase phase_ = Phase::Idle;
    std::vector<int> ports_;
    std::size_t nextPort_ = 0;
    long long waitStartedMs_ = 0;
    unsigned versionCode_ = 0;
    bool boardAnswered_ = false;
    int boardPort_ = 0;  // the COM number that answered the probe
    bool queryWritten_ = false;
    unsigned char reply_[9] = {};
    SearchOutcome outcome_;
};

// The serial ports the system lists, once each, ascending, COM1 to COM255,
// without the Bluetooth ones.
std::vector<int> PortsToProbe(SerialDevice& device);
// True for a port's device name \Device\BthModem..., in any case.
bool IsBluetoothPort(const std::string& deviceName);

// The board's version code from a probe reply of `length` bytes starting with 0x81.
// Version bytes that did not arrive count as 0, so a short reply links the board
// without the display features.
unsigned VersionFromProbeReply(const unsigned char* reply, int length);

}  // namespace torvik
