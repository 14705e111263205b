// The PC is kept out of sleep exactly while a board is linked.
#include <gtest/gtest.h>

#include "FakeBoard.h"
#include "FakeProcess.h"

namespace torvik::testing {
namespace {

// Attaches a fake board to the HID interface before Start, so the first search can find it
// whenever device.present is set.
struct Linking : FakeProcess {
    FakeBoard board{clock};
    FakeHidInterface& device;
    Linking() : device(hid.Board()) {
        board.OnHid(device);
        Start();
    }
};

// power.requests records one entry per change of the keep-awake request, so it shows when the
// request flips, not how often it is checked.
TEST(SleepGuard, HeldWhileLinkedReleasedWhenTheLinkIsLostHeldAgainWhenFound) {
    Linking l;
    l.device.present = false;
    l.Seconds(3);
    EXPECT_TRUE(l.power.requests.empty()) << "no board: the PC may sleep as it likes";

    l.device.present = true;
    l.Seconds(3);
    ASSERT_TRUE(l.link().connected);
    EXPECT_EQ(l.power.requests, std::vector<bool>{true}) << "asked once, not every second";
    EXPECT_TRUE(l.power.systemRequired);

    l.device.present = false;  // unplugged: the feed fails and the rediscovery finds nothing
    l.Seconds(2);
    ASSERT_FALSE(l.link().connected);
    EXPECT_EQ(l.power.requests, (std::vector<bool>{true, false}));
    EXPECT_FALSE(l.power.systemRequired);

    l.device.present = true;
    l.Seconds(2);
    EXPECT_EQ(l.power.requests, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(l.power.systemRequired);
}

// Each second a refused request is asked again, so two refused seconds leave two entries. Once one
// is granted, that third entry stays the last.
TEST(SleepGuard, ARefusedRequestIsAskedAgain) {
    Linking l;
    l.power.refuse = true;
    l.Seconds(2);
    EXPECT_EQ(l.power.requests.size(), 2u);
    l.power.refuse = false;
    l.Seconds(1);
    EXPECT_TRUE(l.power.systemRequired);
    l.Seconds(2);
    EXPECT_EQ(l.power.requests.size(), 3u);
}

}  // namespace
}  // namespace torvik::testing
