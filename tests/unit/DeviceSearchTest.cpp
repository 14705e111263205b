#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "app/BoardSearchView.h"
#include "device/DeviceSearch.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::BoardMode;
using boardsim::BoardOptions;
using boardsim::RecordKind;

struct Searching : FakeProcess {
    Searching() {
        Start();
        state().settings.language = kEnglish;
    }
    FakeBoard& BoardOn(const std::string& port, BoardOptions options = {}) {
        boards.push_back(std::make_unique<FakeBoard>(clock, options));
        boards.back()->OnSerial(serial.Port(port));
        return *boards.back();
    }
    void Find() { ASSERT_TRUE(dialog.Click(ctl::kFind)); }
    std::string Status() { return dialog.GetItemText(ctl::kStatusLine); }
    bool DisplayGroupEnabled() {
        return std::all_of(std::begin(kDisplayGroup), std::end(kDisplayGroup),
                           [this](int id) { return dialog.IsItemEnabled(id); });
    }
    bool DisplayGroupDisabled() {
        return std::none_of(std::begin(kDisplayGroup), std::end(kDisplayGroup),
                            [this](int id) { return dialog.IsItemEnabled(id); });
    }
    std::vector<std::string> Opens() {
        std::vector<std::string> opens;
        for (const std::string& call : serial.calls())
            if (call.rfind("open ", 0) == 0) opens.push_back(call.substr(5));
        return opens;
    }
    std::vector<std::unique_ptr<FakeBoard>> boards;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The whole observable sequence on the fake clock: each probe is read 100 ms after
// it was written, the board gets its query 100 ms after its answer was read and is
// read once more 100 ms later; the silent port is closed only when the next is tried.
TEST(DeviceSearch, SilentComOneIsProbedAndClosedThenTheBoardOnComTwoIsLinked) {
    Searching s;
    FakeBoard& silent = s.BoardOn("COM1", BoardOptions{900, 0, false, 0, BoardMode::Silent});
    FakeBoard& board = s.BoardOn("COM2", BoardOptions{0x1234, 2});
    const std::int64_t start = s.clock.ms;
    const size_t callsBefore = s.serial.calls().size();
    s.Find();
    const std::vector<std::string> calls(s.serial.calls().begin() + static_cast<long>(callsBefore),
                                         s.serial.calls().end());
    const std::vector<std::string> expected = {
        "list", "device-name COM1", "device-name COM2",                     // before any port is opened
        "open COM1", "settings", "settings", "timeouts", "queues", "write",  // 1.5 stop bits refused, then one
        "clear-error",                                                       // 100 ms later: nothing
        "close COM1",
        "open COM2", "settings", "settings", "timeouts", "queues", "write",
        "clear-error", "read",                                               // the probe's answer
        "write",                                                             // the query, 100 ms later
        "clear-error", "read"};                                              // its answer, 100 ms later
    EXPECT_EQ(calls, expected);
    ASSERT_EQ(silent.model.records().size(), 1u);
    EXPECT_EQ(silent.model.records()[0].ms, start);
    const auto& records = board.model.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, RecordKind::Probe);
    EXPECT_EQ(records[0].ms, start + 100);
    EXPECT_EQ(records[1].kind, RecordKind::CountQuery);
    EXPECT_EQ(records[1].ms, start + 300);
    EXPECT_EQ(records[1].bytes, (std::vector<std::uint8_t>{0xE3, 0x12})) << "the query carries the version's high byte";
    EXPECT_EQ(s.clock.ms - start, 400) << "100 ms for the silent port, 300 for the board";
    EXPECT_EQ(s.serial.OpenPorts(), std::vector<std::string>{"COM2"});
    EXPECT_TRUE(s.link().connected);
    EXPECT_EQ(s.link().versionClass, 46);
    EXPECT_EQ(s.Status(), "WatchDog linked! Ver:3.1234");
    EXPECT_TRUE(Contains(s.Log(), "] : Reset times last time: 2\r\n"));
    EXPECT_TRUE(Contains(s.Log(), "] : WatchDog linked! Ver:3.1234\r\n"));
    EXPECT_LT(s.Log().find("Reset times"), s.Log().find("WatchDog linked"));
}

TEST(DeviceSearch, PortsAreOpenedWithTheSearchsLineSettings) {
    Searching s;
    s.BoardOn("COM2");
    s.Find();
    const FakeSerialLine& line = s.serial.Port("COM2");
    ASSERT_FALSE(line.requested.empty());
    const SerialLineSettings& asked = line.requested.front();
    EXPECT_EQ(asked.baudRate, 9600u);
    EXPECT_EQ(asked.byteSize, 8);
    EXPECT_EQ(asked.stopBits, 1) << "stop-bits code 1 is asked for first";
    EXPECT_EQ(asked.parity, 0);
    EXPECT_EQ(line.settings.stopBits, 0) << "and one stop bit taken where the driver refuses it";
    EXPECT_EQ(line.inQueue, 1024u);
    EXPECT_EQ(line.outQueue, 1024u);
    EXPECT_EQ(line.writeTimeoutMs, 500u);
}

// The search runs in steps on its own timer; between them the window handles
// everything else, and a search under way is joined, never started twice.
TEST(DeviceSearch, SearchGoesOnBetweenMessagesAndIsNeverStartedTwice) {
    Searching s;
    s.dialog.passTime = nullptr;  // the test moves time and fires the search timer itself
    s.BoardOn("COM1", BoardOptions{900, 0, false, 0, BoardMode::Silent});
    FakeBoard& board = s.BoardOn("COM2");
    s.Find();
    EXPECT_TRUE(s.window.SearchUnderWay());
    EXPECT_EQ(s.dialog.timers().count(kSearchTimerId), 1u);
    EXPECT_EQ(s.Opens(), std::vector<std::string>{"COM1"});
    EXPECT_EQ(s.Status(), "") << "no outcome yet";

    s.Find();                       // the find button joins the search under way
    s.dialog.Timer(kTickTimerId);
    s.dialog.Timer(kTickTimerId);   // a one-second step without a board joins it too
    EXPECT_EQ(s.Opens(), std::vector<std::string>{"COM1"});
    EXPECT_EQ(std::count(s.serial.calls().begin(), s.serial.calls().end(), "list"), 1);

    s.clock.ms += 99;
    s.dialog.Timer(kSearchTimerId);  // an early expiry reads nothing
    EXPECT_EQ(s.Opens(), std::vector<std::string>{"COM1"});
    for (int step = 0; step < 4; ++step) {
        s.clock.ms += 100;
        s.dialog.Timer(kSearchTimerId);
    }
    EXPECT_FALSE(s.window.SearchUnderWay());
    EXPECT_EQ(s.dialog.timers().count(kSearchTimerId), 0u) << "the search timer ends with the search";
    EXPECT_EQ(s.Opens(), (std::vector<std::string>{"COM1", "COM2"}));
    EXPECT_EQ(board.Count(RecordKind::CountQuery), 1u);
    EXPECT_TRUE(s.link().connected);
    EXPECT_EQ(s.Status(), "WatchDog linked! Ver:3.0384");
}

TEST(DeviceSearch, ReleasingThePortMidSearchEndsItQuietly) {
    Searching s;
    s.dialog.passTime = nullptr;
    s.BoardOn("COM1", BoardOptions{900, 0, false, 0, BoardMode::Silent});
    s.Find();
    ASSERT_TRUE(s.window.SearchUnderWay());
    s.dialog.Close();
    s.clock.ms += 100;
    // An expiry that was already on its way when the window let go of its port.
    s.window.Dispatch({MessageKind::Timer, 0, 0, static_cast<std::uint32_t>(kSearchTimerId)});
    EXPECT_FALSE(s.window.SearchUnderWay());
    EXPECT_TRUE(s.serial.OpenPorts().empty());
}

TEST(DeviceSearch, OnlyThePortsTheSystemListsAreOpenedInAscendingOrderUpToCom255) {
    Searching s;
    s.serial.Port("COM1").listed = false;  // present but not a serial port the system knows
    s.serial.Port("COM3");                 // silent
    s.serial.Port("COM256");               // beyond the highest port number
    FakeBoard& board = s.BoardOn("COM17");
    s.Find();
    EXPECT_EQ(s.Opens(), (std::vector<std::string>{"COM3", "COM17"}));
    EXPECT_TRUE(s.link().connected);
    EXPECT_EQ(board.Count(RecordKind::Probe), 1u);
    EXPECT_EQ(s.serial.OpenPorts(), std::vector<std::string>{"COM17"});
}

// Opening an outgoing Bluetooth port connects to the remote device and can block
// for seconds: such ports are never opened, whatever case the system writes.
TEST(DeviceSearch, BluetoothPortsAreNeverOpened) {
    const struct {
        const char* deviceName;
        bool bluetooth;
    } names[] = {{"\\Device\\BthModem0", true},  {"\\DEVICE\\BTHMODEM12", true}, {"\\device\\bthmodem", true},
                 {"\\Device\\Serial0", false},   {"\\Device\\VCP0", false},       {"\\Device\\Bth", false},
                 {"\\Device\\Modem0", false},    {"", false}};
    for (const auto& n : names) EXPECT_EQ(IsBluetoothPort(n.deviceName), n.bluetooth) << n.deviceName;

    Searching s;
    s.serial.Port("COM3").deviceName = "\\Device\\BthModem0";
    s.serial.Port("COM5").deviceName = "\\Device\\BthModem1";
    FakeBoard& board = s.BoardOn("COM4");
    s.serial.Port("COM4").deviceName = "\\Device\\ProlificSerial0";
    s.Find();
    EXPECT_EQ(s.Opens(), std::vector<std::string>{"COM4"});
    EXPECT_TRUE(s.link().connected);
    EXPECT_EQ(board.Count(RecordKind::Probe), 1u);
}

// A search that links no board leaves no port open, whatever became of the last
// port it tried: the window must not hold, or write to, a stranger's device.
TEST(DeviceSearch, ASearchWithoutABoardClosesTheLastPortItOpened) {
    const struct {
        const char* name;
        std::function<void(Searching&)> lastPort;
    } cases[] = {
        {"silent", [](Searching& s) { s.serial.Port("COM7"); }},
        {"probe not taken", [](Searching& s) { s.serial.Port("COM7").failWrite = true; }},
        {"probe timed out", [](Searching& s) { s.serial.Port("COM7").blockWrites = true; }},
        {"wrong answer", [](Searching& s) { s.BoardOn("COM7", BoardOptions{900, 0, false, 0, BoardMode::WrongFirstByte}); }},
        {"count query not taken",
         [](Searching& s) {
             FakeBoard& board = s.BoardOn("COM7");
             FakeSerialLine& line = s.serial.Port("COM7");
             line.onWrite = [&board, &s, &line](const std::uint8_t* bytes, std::size_t n) {
                 board.model.ReceiveSerial(bytes, n, s.clock.ms);
                 line.failWrite = true;  // takes the probe, then nothing more
             };
         }},
    };
    for (const auto& c : cases) {
        Searching s;
        s.serial.Port("COM2");  // silent, and tried first
        c.lastPort(s);
        s.Find();
        EXPECT_FALSE(s.link().connected) << c.name;
        EXPECT_EQ(s.Opens(), (std::vector<std::string>{"COM2", "COM7"})) << c.name;
        EXPECT_TRUE(s.serial.OpenPorts().empty()) << c.name;
        EXPECT_EQ(s.Status(), "WatchDog error!") << c.name;
    }
}

TEST(DeviceSearch, PortWhoseWritesNeverCompleteIsPassedOverWithinASecond) {
    Searching s;
    s.serial.Port("COM1").blockWrites = true;  // a port whose output never drains
    s.BoardOn("COM4");
    const std::int64_t start = s.clock.ms;
    s.Find();
    EXPECT_TRUE(s.link().connected);
    EXPECT_EQ(s.Opens(), (std::vector<std::string>{"COM1", "COM4"}));
    EXPECT_LE(s.clock.ms - start, 500 + 300) << "the stuck port costs its write time-out and no reply wait";
    EXPECT_TRUE(s.serial.Port("COM1").written.empty());
}

TEST(DeviceSearch, VersionDecidesTheDisplayGroup) {
    const struct {
        std::uint16_t version;
        int versionClass;
        const char* status;
        bool display;
    } cases[] = {{900, 9, "WatchDog linked! Ver:3.0384", true},
                 {899, 8, "WatchDog linked! Ver:3.0383", false},
                 {0x1234, 46, "WatchDog linked! Ver:3.1234", true}};
    for (const auto& c : cases) {
        Searching s;
        s.BoardOn("COM4", BoardOptions{c.version});
        s.Find();
        EXPECT_EQ(s.link().versionClass, c.versionClass) << c.version;
        EXPECT_EQ(s.Status(), c.status);
        EXPECT_EQ(c.display ? s.DisplayGroupEnabled() : s.DisplayGroupDisabled(), true) << c.version;
    }
}

// A search clears what the last one found: a display board's controls go dark with
// the lost link and stay dark while no board answers.
TEST(DeviceSearch, ALostDisplayBoardsControlsAreDisabledByTheNextSearch) {
    Searching s;
    s.BoardOn("COM3", BoardOptions{900});
    s.state().settings.timeoutSeconds = 180;
    s.dialog.Timer();
    s.dialog.Timer();  // the first one-second step searches
    ASSERT_TRUE(s.link().connected);
    ASSERT_TRUE(s.DisplayGroupEnabled());
    s.serial.Port("COM3").failWrite = true;  // the adapter is pulled
    s.dialog.Timer();
    s.dialog.Timer();  // the feed fails and the same step searches again
    ASSERT_FALSE(s.link().connected);
    EXPECT_TRUE(s.DisplayGroupDisabled());
    EXPECT_EQ(s.Status(), "WatchDog error!");
}

TEST(DeviceSearch, ResetCountIsLoggedOnlyFromOneToFive) {
    for (int count : {0, 1, 5, 6}) {
        Searching s;
        s.BoardOn("COM1", BoardOptions{900, static_cast<std::uint8_t>(count)});
        s.Find();
        EXPECT_EQ(Contains(s.Log(), "Reset times last time:"), count >= 1 && count <= 5) << count;
        if (count == 5) {
            EXPECT_TRUE(Contains(s.Log(), "Reset times last time: 5\r\n"));
        }
    }
}

TEST(DeviceSearch, MisbehavingBoards) {
    const struct {
        const char* name;
        BoardMode mode;
        bool linked;
        const char* status;
        bool resetLine;
    } cases[] = {
        {"silent", BoardMode::Silent, false, "WatchDog error!", false},
        {"wrong first byte", BoardMode::WrongFirstByte, false, "WatchDog error!", false},
        {"ten bytes or more", BoardMode::Long, false, "WatchDog error!", false},
        {"late beyond the pause", BoardMode::Late, false, "WatchDog error!", false},
        // Two probe bytes: the missing low byte counts as 0. The one-byte count reply
        // carries no count, so nothing about resets is logged.
        {"short", BoardMode::Short, true, "WatchDog linked! Ver:3.0300", false},
    };
    for (const auto& c : cases) {
        Searching s;
        BoardOptions options{900, 2};
        options.mode = c.mode;
        options.lateMs = 300;
        s.BoardOn("COM1", options);
        s.Find();
        EXPECT_EQ(s.link().connected, c.linked) << c.name;
        EXPECT_EQ(s.Status(), c.status) << c.name;
        EXPECT_EQ(Contains(s.Log(), "Reset times"), c.resetLine) << c.name;
    }
}

TEST(DeviceSearch, ShortProbeRepliesGiveVersionZeroForMissingBytes) {
    const unsigned char one[] = {0x81}, two[] = {0x81, 0x03}, three[] = {0x81, 0x03, 0x84};
    EXPECT_EQ(VersionFromProbeReply(one, 1), 0u);
    EXPECT_EQ(VersionFromProbeReply(two, 2), 0x0300u);
    EXPECT_EQ(VersionFromProbeReply(three, 3), 900u);
}

TEST(DeviceSearch, NoBoardShowsTheErrorAndOnlyTheFirstSearchLogs) {
    Searching s;
    s.serial.Port("COM1");  // a port with nothing behind it
    s.Find();
    s.Find();
    EXPECT_EQ(s.Status(), "WatchDog error!");
    EXPECT_EQ(Occurrences(s.Log(), "] : WatchDog error!\r\n"), 1u) << "logged by the first search only";
    s.BoardOn("COM3");
    s.Find();
    EXPECT_EQ(s.Status(), "WatchDog linked! Ver:3.0384");
    EXPECT_FALSE(Contains(s.Log(), "linked")) << "later searches do not log the outcome";

    Searching chinese;
    chinese.state().settings.language = kChinese;
    chinese.BoardOn("COM1");
    chinese.Find();
    EXPECT_EQ(chinese.Status(), "看门狗连接正常! Ver:3.0384");
}

TEST(DeviceSearch, HidBoardLinksWithVersionZeroAndComPortsAreNeverProbedAgain) {
    Searching s;
    FakeBoard hidBoard(s.clock);
    hidBoard.OnHid(s.hid.Board());
    s.BoardOn("COM1");
    s.Find();
    EXPECT_EQ(s.Status(), "WatchDog linked! Ver:3.0000");
    EXPECT_TRUE(s.link().overHid);
    EXPECT_EQ(s.link().versionClass, 0);
    EXPECT_TRUE(s.DisplayGroupDisabled());
    EXPECT_FALSE(Contains(s.Log(), "Reset times"));

    s.hid.at(0).present = false;  // unplugged
    for (int i = 0; i < 6; ++i) s.dialog.Timer();  // feeds fail, searches follow
    EXPECT_FALSE(s.link().connected);
    EXPECT_EQ(s.Status(), "WatchDog error!");
    EXPECT_TRUE(s.Opens().empty()) << "once HID, the COM ports are left alone";

    s.hid.at(0).present = true;  // plugged back
    s.dialog.Timer();
    s.dialog.Timer();
    EXPECT_TRUE(s.link().connected);
    EXPECT_EQ(s.Status(), "WatchDog linked! Ver:3.0000");
}

TEST(DeviceSearch, FindButtonWhileLinkedKeepsTheBoardItsVersionAndItsDisplayControls) {
    Searching s;
    s.BoardOn("COM2");
    s.Find();
    const size_t opens = s.Opens().size();
    s.Find();
    EXPECT_EQ(s.Opens().size(), opens) << "no port is probed while linked";
    EXPECT_EQ(s.Status(), "WatchDog linked! Ver:3.0384");
    EXPECT_EQ(s.link().versionClass, 9);
    EXPECT_TRUE(s.DisplayGroupEnabled());
}

TEST(DeviceSearch, LostSerialLinkIsFoundAgainFromComOne) {
    Searching s;
    s.serial.Port("COM1");
    FakeBoard& board = s.BoardOn("COM3");
    s.state().settings.timeoutSeconds = 180;
    s.dialog.Timer();
    s.dialog.Timer();  // the first one-second step searches
    ASSERT_TRUE(s.link().connected);
    s.dialog.Timer();
    s.dialog.Timer();  // the next step feeds
    EXPECT_EQ(board.Count(RecordKind::Feed), 1u);

    s.serial.Port("COM3").failWrite = true;  // the adapter is pulled
    const size_t opensBefore = s.Opens().size();
    const size_t callsBefore = s.serial.calls().size();
    s.dialog.Timer();
    s.dialog.Timer();  // the feed fails and the same step searches again
    EXPECT_FALSE(s.link().connected);
    const std::vector<std::string> allOpens = s.Opens();
    const std::vector<std::string> opens(allOpens.begin() + static_cast<long>(opensBefore), allOpens.end());
    ASSERT_FALSE(opens.empty());
    EXPECT_EQ(opens.front(), "COM1") << "probing starts again from COM1";
    // The board's old port is closed before the new probing opens anything.
    const std::vector<std::string> calls(s.serial.calls().begin() + static_cast<long>(callsBefore),
                                         s.serial.calls().end());
    const auto closeOld = std::find(calls.begin(), calls.end(), "close COM3");
    const auto firstOpen = std::find_if(calls.begin(), calls.end(),
                                        [](const std::string& call) { return call.rfind("open ", 0) == 0; });
    ASSERT_NE(closeOld, calls.end()) << "the old port was closed";
    EXPECT_LT(closeOld, firstOpen) << "before the new probing";
}

}  // namespace
}  // namespace torvik::testing
