/*
 * Tests the bytes sent to a board. It covers the pure frame builders and BoardLink sending over a
 * fake serial port or a fake HID device, with one LinkState shared by HidChannel and BoardLink.
 * The tests pin that the connected flag gates every send and that a failed write clears it.
 * Display frames reach only a serial board of version class 9, not 8. A HID board lost on a failed
 * write is searched for again by the next command.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "FakeHidDevices.h"
#include "FakeSerialDevice.h"
#include "device/CommandProtocol.h"

namespace torvik::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Copies a fixed-size frame into a vector so EXPECT_EQ can compare it with a brace-listed byte
// sequence and print both sides on failure.
template <std::size_t N>
Bytes AsBytes(const std::array<std::uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

// FeedByte divides the timeout in seconds by ten and holds the result within 1..127. So 180 gives
// 18 and 19 gives 1, while 9, 0, negatives and INT_MIN give 1. Anything from 1270 up, including
// 1279 and INT_MAX, gives 127.
TEST(CommandProtocol, FeedByteIsTensOfSecondsHeldInOneTo127) {
    const struct {
        std::int32_t timeout;
        std::uint8_t feed;
    } cases[] = {{10, 1},    {180, 18},  {1270, 127}, {0, 1},         {9, 1},          {-100, 1},
                 {1280, 127}, {2550, 127}, {INT_MAX, 127}, {INT_MIN, 1}, {19, 1}, {1279, 127}};
    for (const auto& c : cases) EXPECT_EQ(FeedByte(c.timeout), c.feed) << c.timeout;
}

TEST(CommandProtocol, DisplayAndNumberFrames) {
    EXPECT_EQ(AsBytes(TimeFrame(9, 5)), (Bytes{0xE0, 0x3F, 0x6F, 0x3F, 0x6D, 0x10}));
    EXPECT_EQ(AsBytes(TimeFrame(8, 0)), (Bytes{0xE0, 0x3F, 0xFF, 0x3F, 0x3F, 0x10}));
    EXPECT_EQ(AsBytes(TimeFrame(23, 59)), (Bytes{0xE0, 0x5B, 0x4F, 0x6D, 0x6F, 0x10}));
    EXPECT_EQ(AsBytes(AdapterCountFrame(6)), (Bytes{0xE0, 0x5E, 0x40, 0x3F, 0x7D, 0x00}));
    EXPECT_EQ(AsBytes(AdapterCountFrame(99)), (Bytes{0xE0, 0x5E, 0x40, 0x3F, 0x3F, 0x00}));
    EXPECT_EQ(AsBytes(AdapterCountFrame(123)), (Bytes{0xE0, 0x5E, 0x40, 0x5B, 0x66, 0x00}));
    // The number frame carries the value as two bytes, high byte first, so 1234 is 0x04 0xD2. The
    // value 12345 is expected as 0x0929, which is 2345, and 10000 gives zero, so only the last
    // four decimal digits are sent.
    const struct {
        std::int32_t number;
        Bytes frame;
    } numbers[] = {{1234, {0xE1, 0x04, 0xD2}}, {12345, {0xE1, 0x09, 0x29}}, {0, {0xE1, 0x00, 0x00}},
                   {10000, {0xE1, 0x00, 0x00}}, {-5, {0xE1, 0x00, 0xFB}}};
    for (const auto& c : numbers) EXPECT_EQ(AsBytes(DeviceNumberFrame(c.number)), c.frame) << c.number;
}

// A link over a fake serial port on COM3 or a fake HID board.
struct Link {
    // Members are built in declaration order, so state, serial and devices exist before hid, board
    // and port are constructed from them. Reordering these fields would hand the later members
    // references to objects not yet built.
    LinkState state;
    FakeSerialDevice serial;
    FakeHidDevices devices;
    HidChannel hid{devices, state};
    BoardLink board{state, hid};
    CSerialPort port{serial};

    // Leaves the link as a serial board already linked: the fake COM3 port is opened and attached,
    // and connected and versionClass are set directly on the shared state. On failure, ASSERT_TRUE
    // in this void helper returns from the helper only, not from the calling test.
    void OverSerial(int versionClass) {
        serial.Port("COM3");
        ASSERT_TRUE(port.Open(3, 9600, 8, 1, 0, 1024, 1024));
        board.AttachSerialPort(&port);
        state.connected = true;
        state.versionClass = versionClass;
    }
    Bytes Written() { return serial.Port("COM3").written; }
};

// Class 9 receives the command byte, then the time, adapter-count and number frames, in call
// order. Class 8 receives only the number frame, and the skipped display frames leave connected
// set.
TEST(CommandProtocol, SerialTransportSendsCommandsAndFramesAndDisplayFramesOnlyToDisplayBoards) {
    Link display;
    display.OverSerial(9);
    display.board.SendCommand(18);
    display.board.SendTimeDisplay(9, 5);
    display.board.SendAdapterCountDisplay(6);
    display.board.SendDeviceNumber(1234);
    EXPECT_EQ(display.Written(), (Bytes{18, 0xE0, 0x3F, 0x6F, 0x3F, 0x6D, 0x10, 0xE0, 0x5E, 0x40, 0x3F, 0x7D, 0x00,
                                        0xE1, 0x04, 0xD2}));

    Link plain;
    plain.OverSerial(8);
    plain.board.SendTimeDisplay(9, 5);
    plain.board.SendAdapterCountDisplay(6);
    plain.board.SendDeviceNumber(1234);
    EXPECT_EQ(plain.Written(), (Bytes{0xE1, 0x04, 0xD2})) << "the number frame needs no display check";
    EXPECT_TRUE(plain.state.connected);
}

TEST(CommandProtocol, FailedSerialWriteOrNoPortClearsConnected) {
    Link link;
    link.OverSerial(9);
    link.serial.Port("COM3").failWrite = true;
    // The failed write clears connected. Setting it again shows that a display frame's failed
    // write clears it as well.
    link.board.SendCommand(18);
    EXPECT_FALSE(link.state.connected);

    link.state.connected = true;
    link.board.SendTimeDisplay(9, 5);
    EXPECT_FALSE(link.state.connected);

    Link none;  // before the first search: no port open
    none.state.connected = true;
    // No port has been attached, so the command cannot go anywhere and connected is cleared.
    none.board.SendCommand(18);
    EXPECT_FALSE(none.state.connected);
}

// An open port with no board linked on it is the search's, or the last one it
// tried: commands and frames stay off it.
TEST(CommandProtocol, NothingGoesToAnOpenPortWhileNoBoardIsLinkedOnIt) {
    Link link;
    link.OverSerial(9);
    // While connected is false nothing is written, not even 0xFF or 0xFD, and SendCommand reports
    // false. Once connected is set again, the same command goes out.
    link.state.connected = false;
    EXPECT_FALSE(link.board.SendCommand(0xFF));
    EXPECT_FALSE(link.board.SendCommand(0xFD));
    link.board.SendDeviceNumber(1234);
    link.board.SendTimeDisplay(9, 5);
    EXPECT_TRUE(link.Written().empty());
    link.state.connected = true;
    EXPECT_TRUE(link.board.SendCommand(0xFF));
    EXPECT_EQ(link.Written(), Bytes{0xFF});
}

TEST(CommandProtocol, HidBoardGetsOneReportPerCommandAndNoFrames) {
    Link link;
    FakeHidInterface& board = link.devices.Board();
    // The report is padded to this output report length of 9: a leading zero byte, the command 18
    // as 0x12, then seven zero bytes. Of the four sends, only the command produces a report.
    board.outputReportLength = 9;
    ASSERT_TRUE(link.hid.FindHidDevice());
    EXPECT_TRUE(link.state.connected);
    EXPECT_TRUE(link.state.overHid);
    link.state.versionClass = 9;  // even so: frames never go over HID
    link.board.SendCommand(18);
    link.board.SendTimeDisplay(9, 5);
    link.board.SendAdapterCountDisplay(6);
    link.board.SendDeviceNumber(1234);
    ASSERT_EQ(link.devices.at(0).reports.size(), 1u);
    EXPECT_EQ(link.devices.at(0).reports[0], (Bytes{0x00, 0x12, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(CommandProtocol, FailedHidWriteLosesTheBoardAndTheNextCommandFindsItAgain) {
    Link link;
    link.devices.Board();
    ASSERT_TRUE(link.hid.FindHidDevice());
    EXPECT_TRUE(link.board.SendCommand(18));
    link.devices.at(0).failWrite = true;
    EXPECT_FALSE(link.board.SendCommand(18)) << "a report the board did not take did not reach it";
    EXPECT_FALSE(link.state.hidFound);
    EXPECT_FALSE(link.state.connected) << "the board is lost";
    EXPECT_EQ(link.devices.OpenHandleCount(), 0) << "the dead handles are closed";

    link.devices.at(0).failWrite = false;
    // Rediscovery is counted through the fake's enumerations. The next command enumerates exactly
    // once more, reconnects, and becomes the second report on the same device.
    const int before = link.devices.enumerations;
    EXPECT_TRUE(link.board.SendCommand(0xFF));
    EXPECT_EQ(link.devices.enumerations, before + 1);
    EXPECT_TRUE(link.state.connected);
    ASSERT_EQ(link.devices.at(0).reports.size(), 2u);
    EXPECT_EQ(link.devices.at(0).reports[1][1], 0xFF);

    link.devices.at(0).present = false;  // unplugged: rediscovery finds nothing
    // With the device gone, the search finds nothing, so the command fails and connected stays
    // clear, while overHid is not reset.
    EXPECT_FALSE(link.board.SendCommand(18));
    EXPECT_FALSE(link.state.connected);
    EXPECT_TRUE(link.state.overHid) << "HID stays the transport for the run";
}

// Devices 0 and 1 are not boards, and the fourth device is a second board. Devices 0 to 2 are each
// opened only to be queried, the first board (#2) is then opened for writing and reading, and the
// second board is never opened. Three handles stay open and one registration is made.
TEST(HidChannel, FirstBoardInEnumerationOrderIsTakenOthersAreOpenedOnlyToBeAskedAndClosed) {
    Link link;
    link.devices.Add(0x046D, 0xC077);
    link.devices.Add(0x2704, 0x9999);
    link.devices.Board();
    link.devices.Board();
    ASSERT_TRUE(link.hid.FindHidDevice());
    EXPECT_EQ(link.devices.opened,
              (std::vector<std::string>{"query \\\\?\\hid#0", "query \\\\?\\hid#1", "query \\\\?\\hid#2",
                                        "write \\\\?\\hid#2", "read \\\\?\\hid#2"}));
    EXPECT_EQ(link.devices.OpenHandleCount(), 3);
    EXPECT_EQ(link.devices.registrations, 1);
}

TEST(HidChannel, NoMatchLeavesLinkFlagsAloneAndABoardThatCannotBeWrittenIsNoMatch) {
    Link link;
    // A device whose attributes cannot be read is no match. A search that finds nothing leaves
    // connected as it was (set here as for a serial link) and overHid false.
    link.devices.Add(0x046D, 0xC077).failAttributes = true;
    link.state.connected = true;  // a serial link, say
    EXPECT_FALSE(link.hid.FindHidDevice());
    EXPECT_TRUE(link.state.connected);
    EXPECT_FALSE(link.state.overHid);

    FakeHidInterface& board = link.devices.Board();
    board.failOpenWrite = true;
    EXPECT_FALSE(link.hid.FindHidDevice());
    EXPECT_FALSE(link.state.overHid);
    EXPECT_EQ(link.devices.OpenHandleCount(), 0);
    // The board was added second, so it is at(1). Once opening it for writing succeeds, the next
    // search takes it.
    link.devices.at(1).failOpenWrite = false;
    EXPECT_TRUE(link.hid.FindHidDevice()) << "the next search tries again";
}

}  // namespace
}  // namespace torvik::testing
