/*
 * Checks CSerialPort against a FakeSerialDevice, which keeps one fake line per port name and
 * records each device call as a string. Each test calls Port with a name such as "COM3" before the
 * port opens it by number. The test then reads back from that same line what Open applied, or
 * counts entries in calls(). The parameterized suite covers how Open replaces line settings; the
 * plain tests cover refused settings, blocked writes, port-number bounds, a closed port, failed
 * opens and closes, and ReleaseSerialPort.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeSerialDevice.h"
#include "device/SerialPort.h"

namespace torvik::testing {
namespace {

// One row of the Clamps table: the values passed to Open and the values expected on the fake line
// afterwards. For example, "baud49" passes 49 and expects 50, and "parityNegative" passes -2 and
// expects 1.
struct LineCase {
    const char* name;
    std::uint32_t baud;
    int dataBits, stopBits, parity;
    std::uint32_t wantBaud;
    int wantDataBits, wantStopBits, wantParity;
};

// Names the case in test listings and failure messages instead of a dump of its bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Has no members; it exists only so TEST_P can take a LineCase from GetParam.
class SerialPortLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(SerialPortLines, OutOfRangeSettingsAreReplacedAndTheRestPassUnchanged) {
    const LineCase& c = GetParam();
    FakeSerialDevice device;
    // Creates the fake line first, so that Open with port number 3 finds a device named "COM3".
    device.Port("COM3");
    CSerialPort port(device);
    // The last two arguments are the input and output queue sizes; both are checked on the line
    // below.
    ASSERT_TRUE(port.Open(3, c.baud, c.dataBits, c.stopBits, c.parity, 1024, 512));
    // Fetched again after Open, so the checks see the values the port wrote to the line rather
    // than the ones passed in.
    const FakeSerialLine& line = device.Port("COM3");
    EXPECT_EQ(line.settings.baudRate, c.wantBaud);
    EXPECT_EQ(line.settings.byteSize, c.wantDataBits);
    EXPECT_EQ(line.settings.stopBits, c.wantStopBits);
    EXPECT_EQ(line.settings.parity, c.wantParity);
    // Every row expects this, whatever its other settings.
    EXPECT_TRUE(line.immediateReads);
    EXPECT_EQ(line.inQueue, 1024u);
    EXPECT_EQ(line.outQueue, 512u);
}

// Stop-bits code 1 (one and a half) with 6 to 8 data bits, and 2 with 5, are refused
// by Windows' drivers; the port then takes one stop bit, the nearest setting.
INSTANTIATE_TEST_SUITE_P(
    Clamps, SerialPortLines,
    ::testing::Values(LineCase{"baud0", 0, 8, 0, 0, 50, 8, 0, 0}, LineCase{"baud49", 49, 8, 0, 0, 50, 8, 0, 0},
                      LineCase{"baud50", 50, 8, 0, 0, 50, 8, 0, 0}, LineCase{"baud9600", 9600, 8, 0, 0, 9600, 8, 0, 0},
                      LineCase{"bits3", 9600, 3, 0, 0, 9600, 8, 0, 0}, LineCase{"bits9", 9600, 9, 0, 0, 9600, 8, 0, 0},
                      LineCase{"bits4", 9600, 4, 0, 0, 9600, 4, 0, 0}, LineCase{"bits5", 9600, 5, 0, 0, 9600, 5, 0, 0},
                      LineCase{"bits6", 9600, 6, 0, 0, 9600, 6, 0, 0}, LineCase{"bits7", 9600, 7, 0, 0, 9600, 7, 0, 0},
                      LineCase{"stop3", 9600, 8, 3, 0, 9600, 8, 3, 0},
                      LineCase{"twoStopBitsWithEight", 9600, 8, 2, 0, 9600, 8, 2, 0},
                      LineCase{"oneAndHalfWithFive", 9600, 5, 1, 0, 9600, 5, 1, 0},
                      LineCase{"oneAndHalfWithEightFallsBackToOne", 9600, 8, 1, 0, 9600, 8, 0, 0},
                      LineCase{"oneAndHalfWithSixFallsBackToOne", 9600, 6, 1, 0, 9600, 6, 0, 0},
                      LineCase{"twoWithFiveFallsBackToOne", 9600, 5, 2, 0, 9600, 5, 0, 0},
                      LineCase{"stop4BecomesOneAndHalfThenOne", 9600, 8, 4, 0, 9600, 8, 0, 0},
                      LineCase{"stop4WithFiveBits", 9600, 5, 4, 0, 9600, 5, 1, 0},
                      LineCase{"stopNegative", 9600, 5, -1, 0, 9600, 5, 1, 0},
                      LineCase{"parity4", 9600, 8, 0, 4, 9600, 8, 0, 1}, LineCase{"parity0", 9600, 8, 0, 0, 9600, 8, 0, 0},
                      LineCase{"parity1", 9600, 8, 0, 1, 9600, 8, 0, 1}, LineCase{"parity2", 9600, 8, 0, 2, 9600, 8, 0, 2},
                      LineCase{"parity3", 9600, 8, 0, 3, 9600, 8, 0, 3},
                      LineCase{"parityNegative", 9600, 8, 0, -2, 9600, 8, 0, 1}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The settings call is counted across the device's whole call list, so each count includes every
// earlier Open.
TEST(SerialPort, RefusedStopBitsAreTriedOnceMoreWithOneAndAcceptedOnesOnlyOnce) {
    FakeSerialDevice device;
    device.Port("COM3");
    CSerialPort port(device);
    // Stop-bits code 1 with 8 data bits is refused and then accepted as one stop bit, which makes
    // two settings calls.
    ASSERT_TRUE(port.Open(3, 9600, 8, 1, 0, 1024, 1024));
    EXPECT_EQ(std::count(device.calls().begin(), device.calls().end(), "settings"), 2);
    // An accepted setting adds one call: two from the first Open plus one makes three.
    ASSERT_TRUE(port.Open(3, 9600, 8, 0, 0, 1024, 1024));
    EXPECT_EQ(std::count(device.calls().begin(), device.calls().end(), "settings"), 3);
}

// Windows completes a write that reaches its total time-out successfully, with
// fewer bytes written: the count is what makes it a failure.
TEST(SerialPort, BlockedWriteGivesUpWithinItsTimeoutAndFails) {
    // The test reads how long the blocked write waited from this clock's ms, which the device was
    // given.
    FakeClock clock;
    FakeSerialDevice device(clock);
    FakeSerialLine& line = device.Port("COM3");
    CSerialPort port(device);
    ASSERT_TRUE(port.Open(3, 9600, 8, 1, 0, 1024, 1024));
    // Open sets a 500 ms write time-out; the bounds below, 100 to 1000 ms, leave room around it.
    EXPECT_EQ(line.writeTimeoutMs, 500u);
    line.blockWrites = true;
    const std::uint8_t feed = 18;
    EXPECT_FALSE(port.Write(&feed, 1));
    EXPECT_LE(clock.ms, 1000) << "a write that never drains returns within its time-out";
    EXPECT_GE(clock.ms, 100);
    // Failing on a time-out does not close the port.
    EXPECT_TRUE(port.IsOpen());
}

// Each number in the loop gets a fresh device with COM1 already open, so its close is the only
// call the refused Open makes.
TEST(SerialPort, PortNumbersOutsideOneTo255AreRefusedWithoutTouchingDevicesButCloseTheOpenPort) {
    for (int number : {0, 256, -1}) {
        FakeSerialDevice device;
        device.Port("COM1");
        CSerialPort port(device);
        ASSERT_TRUE(port.Open(1, 9600, 8, 1, 0, 1024, 1024));
        // Marks where the refused Open's calls begin in the device's call list.
        const size_t callsBefore = device.calls().size();
        EXPECT_FALSE(port.Open(number, 9600, 8, 1, 0, 1024, 1024)) << number;
        EXPECT_FALSE(port.IsOpen());
        // An empty list shows that COM1 was closed even though the new number was refused.
        EXPECT_TRUE(device.OpenPorts().empty());
        // The only call is the close of the previous port: no device was opened.
        EXPECT_EQ(std::vector<std::string>(device.calls().begin() + static_cast<long>(callsBefore), device.calls().end()),
                  std::vector<std::string>{"close COM1"});
    }
}

// No port is ever opened: Close still reports success, reads give 0 and writes fail, and the
// device records no call.
TEST(SerialPort, ClosedPortAnswersWithoutCallingTheSystem) {
    FakeSerialDevice device;
    CSerialPort port(device);
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(port.BytesAvailable(), 0);
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
    EXPECT_FALSE(port.Write(buffer, 1));
    EXPECT_TRUE(port.Close());
    EXPECT_TRUE(device.calls().empty());
}

TEST(SerialPort, OpenPortCountsReadsAndWrites) {
    FakeSerialDevice device;
    FakeSerialLine& line = device.Port("COM3");
    CSerialPort port(device);
    ASSERT_TRUE(port.Open(3, 9600, 8, 1, 0, 1024, 1024));
    std::uint8_t buffer[9] = {};
    EXPECT_EQ(port.BytesAvailable(), 0);
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
    // Queues three bytes on the line, as if the board had sent them.
    line.incoming = {0x81, 0x03, 0x84};
    EXPECT_EQ(port.BytesAvailable(), 3);
    // Read takes no more than it is asked for, so 0x84 stays queued.
    EXPECT_EQ(port.Read(buffer, 2), 2u);
    EXPECT_EQ(buffer[0], 0x81);
    EXPECT_EQ(buffer[1], 0x03);
    const std::uint8_t feed = 18;
    EXPECT_TRUE(port.Write(&feed, 1));
    EXPECT_EQ(line.written, std::vector<std::uint8_t>{18});
    line.failWrite = true;
    EXPECT_FALSE(port.Write(&feed, 1));
    EXPECT_TRUE(port.IsOpen()) << "a failed write leaves the port open";
    // BytesAvailable goes through the device's clear-error call: once that fails it answers 0,
    // even with 0x84 still queued.
    line.failClearError = true;
    EXPECT_EQ(port.BytesAvailable(), 0);
}

// A port whose time-outs the driver refuses is not used: its writes could wait for good.
TEST(SerialPort, RefusedLineSettingsOrTimeoutsCloseTheHandle) {
    // Runs once with refused line settings and once with refused time-outs; the output names which
    // run failed.
    for (const bool timeouts : {false, true}) {
        FakeSerialDevice device;
        (timeouts ? device.Port("COM2").failTimeouts : device.Port("COM2").refuseSettings) = true;
        CSerialPort port(device);
        EXPECT_FALSE(port.Open(2, 9600, 8, 1, 0, 1024, 1024)) << timeouts;
        EXPECT_FALSE(port.IsOpen()) << timeouts;
        EXPECT_TRUE(device.OpenPorts().empty()) << timeouts;
        // The handle that was opened is always closed last.
        EXPECT_EQ(device.calls().back(), "close COM2") << timeouts;
    }
}

TEST(SerialPort, MissingOrBusyPortFailsToOpen) {
    FakeSerialDevice device;
    device.Port("COM5");
    // Both ports share one device, so holder's open COM5 makes port's later attempt on COM5 fail
    // as busy.
    CSerialPort holder(device), port(device);
    EXPECT_FALSE(port.Open(4, 9600, 8, 1, 0, 1024, 1024));  // no such port
    ASSERT_TRUE(holder.Open(5, 9600, 8, 1, 0, 1024, 1024));
    EXPECT_FALSE(port.Open(5, 9600, 8, 1, 0, 1024, 1024));  // held by another
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, FailedCloseKeepsTheHandleAndTheNextOpenClosesItAgain) {
    FakeSerialDevice device;
    device.Port("COM1").failClose = true;
    device.Port("COM2");
    CSerialPort port(device);
    ASSERT_TRUE(port.Open(1, 9600, 8, 1, 0, 1024, 1024));
    // A failed close reports false and keeps the handle, so IsOpen stays true.
    EXPECT_FALSE(port.Close());
    EXPECT_TRUE(port.IsOpen());
    device.Port("COM1").failClose = false;  // the retry goes through
    // Opening COM2 first closes COM1 again, which now succeeds, so only COM2 stays open.
    ASSERT_TRUE(port.Open(2, 9600, 8, 1, 0, 1024, 1024));
    EXPECT_EQ(device.OpenPorts(), std::vector<std::string>{"COM2"});
}

// failClose stays set here, unlike the test above.
TEST(SerialPort, CloseThatKeepsFailingIsRetriedOnceAndTheHandleReplaced) {
    FakeSerialDevice device;
    device.Port("COM1").failClose = true;
    device.Port("COM2");
    CSerialPort port(device);
    ASSERT_TRUE(port.Open(1, 9600, 8, 1, 0, 1024, 1024));
    const size_t before = device.calls().size();
    // Open still succeeds after COM1's close fails twice: the old handle is dropped and COM2 is
    // opened.
    ASSERT_TRUE(port.Open(2, 9600, 8, 1, 0, 1024, 1024));
    const std::vector<std::string> calls(device.calls().begin() + static_cast<long>(before), device.calls().end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "close COM1"), 2);
    // Entries 0 and 1 are the two closes, so the open of COM2 comes straight after the retry.
    EXPECT_EQ(calls[2], "open COM2");
}

TEST(SerialPort, OpeningASecondPortClosesTheFirst) {
    FakeSerialDevice device;
    device.Port("COM1");
    device.Port("COM2");
    CSerialPort port(device);
    ASSERT_TRUE(port.Open(1, 9600, 8, 1, 0, 1024, 1024));
    ASSERT_TRUE(port.Open(2, 9600, 8, 1, 0, 1024, 1024));
    EXPECT_EQ(device.OpenPorts(), std::vector<std::string>{"COM2"});
    // The missing port still closes COM2 first, which leaves no port open.
    EXPECT_FALSE(port.Open(7, 9600, 8, 1, 0, 1024, 1024));  // missing: nothing open afterwards
    EXPECT_TRUE(device.OpenPorts().empty());
}

// ReleaseSerialPort takes the unique_ptr itself, closes the port and sets the pointer to null.
TEST(SerialPort, ReleaseClosesOnceAndASecondReleaseDoesNothing) {
    FakeSerialDevice device;
    device.Port("COM1");
    auto port = std::make_unique<CSerialPort>(device);
    ASSERT_TRUE(port->Open(1, 9600, 8, 1, 0, 1024, 1024));
    ReleaseSerialPort(port);
    EXPECT_EQ(port, nullptr);
    EXPECT_TRUE(device.OpenPorts().empty());
    const size_t calls = device.calls().size();
    // On a null pointer nothing reaches the device.
    ReleaseSerialPort(port);
    EXPECT_EQ(device.calls().size(), calls);
}

}  // namespace
}  // namespace torvik::testing
