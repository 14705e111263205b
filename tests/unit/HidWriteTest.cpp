// A HID board that stops taking reports, and devices that cannot be the board.
#include <gtest/gtest.h>

#include <chrono>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using boardsim::RecordKind;
using Clock = std::chrono::steady_clock;

// Fixture for a process linked to the faked HID board. It wires the board's recorder to the device
// before Start, sets English and a 180-second timeout, and clicks Find so the link exists before
// any step.
struct HidLinked : FakeProcess {
    // Built from the base's fake clock, which the base class constructs before this member.
    FakeBoard board{clock};
    FakeHidInterface& device;
    // device must be bound in the initializer list, since it is a reference.
    HidLinked() : device(hid.Board()) {
        board.OnHid(device);
        Start();
        state().settings.language = kEnglish;
        state().settings.timeoutSeconds = 180;
        dialog.Click(ctl::kFind);
    }
    // One one-second step of the tick (it feeds, and searches while unlinked); its real duration.
    double StepSeconds() {
        // Real elapsed time is measured with steady_clock, while the fake clock moves 1000 ms in
        // two 500 ms timer ticks.
        const auto start = Clock::now();
        clock.ms += 500;
        dialog.Timer();
        clock.ms += 500;
        dialog.Timer();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

TEST(HidWrite, AWriteThatNeverCompletesFailsWithinAboutASecondAndTheBoardIsSearchedAgain) {
    HidLinked h;
    ASSERT_TRUE(h.link().connected);
    h.StepSeconds();
    ASSERT_EQ(h.board.Count(RecordKind::Feed), 1u);
    // Saved so the step with the stuck write below can show it left the last feed time alone.
    const long long fedAt = h.state().counters.lastFeedMs;

    h.device.writeNeverCompletes = true;  // the board stops taking reports
    const int enumerations = h.hid.enumerations;
    // Between 0.5 and 3 real seconds: the write was waited on for a while but then abandoned, not
    // waited on for ever.
    const double stuck = h.StepSeconds();
    EXPECT_LT(stuck, 3.0) << "the feed gave up after its time-out";
    EXPECT_GT(stuck, 0.5) << "and waited for it first";
    EXPECT_EQ(h.state().counters.feedsSent, 1u) << "a report the board did not take is no feed";
    EXPECT_EQ(h.state().counters.lastFeedMs, fedAt);
    EXPECT_NE(h.Log().find("WatchDog link lost! (HID)\r\n"), std::string::npos) << h.Log();
    // The enumeration count rising within that one step shows the search followed the failure at
    // once.
    EXPECT_GT(h.hid.enumerations, enumerations) << "searched again in the same step";
    // Three open handles are expected after the search: the stuck ones are gone and only the new
    // search's remain.
    EXPECT_EQ(h.hid.OpenHandleCount(), 3) << "the stuck handles were closed, the new ones are the search's";

    // Unplugged and plugged back: the next feed fails, its search finds nothing, a later one finds the board.
    h.device.writeNeverCompletes = false;
    // With the device absent, the feed fails and the search that follows finds nothing, so the
    // link stays down and the status line shows the error.
    h.device.present = false;
    h.StepSeconds();
    EXPECT_FALSE(h.link().connected);
    EXPECT_EQ(h.dialog.GetItemText(ctl::kStatusLine), "WatchDog error!");
    h.device.present = true;
    // Present again: this step's search relinks, and only the next step feeds through the new
    // handles.
    h.StepSeconds();
    EXPECT_TRUE(h.link().connected);
    h.StepSeconds();
    EXPECT_EQ(h.board.Count(RecordKind::Feed), 2u) << "fed again through new handles";
    EXPECT_EQ(h.state().counters.feedsSent, 2u);
}

TEST(HidWrite, AStuckBoardThatRecoversIsFedAgainAtTheNextStep) {
    HidLinked h;
    h.StepSeconds();
    h.device.writeNeverCompletes = true;
    h.StepSeconds();
    // The board never left enumeration, so the search in the same step relinks it. The lost and
    // relinked log lines below both appear.
    EXPECT_TRUE(h.link().connected) << "still enumerated: the search finds it again";
    EXPECT_EQ(h.state().counters.feedsSent, 1u);
    h.device.writeNeverCompletes = false;
    h.StepSeconds();
    // With writes completing again, the very next step feeds.
    EXPECT_EQ(h.board.Count(RecordKind::Feed), 2u);
    EXPECT_EQ(h.state().counters.feedsSent, 2u);
    EXPECT_NE(h.Log().find("WatchDog link lost! (HID)"), std::string::npos) << h.Log();
    EXPECT_NE(h.Log().find("WatchDog linked again (HID)"), std::string::npos) << h.Log();
}

TEST(HidChannel, ADeviceWhoseOutputReportCannotCarryACommandIsSkipped) {
    // A first device whose output report length is 0 or 1 is passed over for the next one, while
    // lengths 2 and 9 are taken.
    const struct {
        std::uint16_t firstLength;
        bool firstTaken;
    } cases[] = {{0, false}, {1, false}, {2, true}, {9, true}};
    for (const auto& c : cases) {
        LinkState link;
        FakeHidDevices devices;
        devices.Board().outputReportLength = c.firstLength;
        devices.Board().outputReportLength = 9;
        HidChannel hid(devices, link);
        ASSERT_TRUE(hid.FindHidDevice()) << c.firstLength;
        const std::string taken = c.firstTaken ? "\\\\?\\hid#0" : "\\\\?\\hid#1";
        // The read handle of the device that was taken is the last one opened.
        EXPECT_EQ(devices.opened.back(), "read " + taken) << c.firstLength;
        const bool firstOpenedForWriting = std::find(devices.opened.begin(), devices.opened.end(),
                                                     "write \\\\?\\hid#0") != devices.opened.end();
        EXPECT_EQ(firstOpenedForWriting, c.firstTaken) << c.firstLength;
        // The channel reports the taken device's own output report length.
        EXPECT_EQ(hid.outputReportLength(), c.firstTaken ? c.firstLength : 9) << c.firstLength;
        EXPECT_EQ(devices.OpenHandleCount(), 3) << "the skipped device's query handle is closed";
    }
}

}  // namespace
}  // namespace torvik::testing
