// The window's fixed pixel sizes at the screen's DPI: at 125 % or 150 % the dialog
// font grows, so a height and pane offsets kept at their 96 dpi values cut the window.
#include <gtest/gtest.h>

#include "FakeProcess.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

struct AtDpi : FakeProcess {
    explicit AtDpi(int screenDpi) {
        dialog.dpi = screenDpi;
        windows.Add("Miner");
    }
    int Width() { return dialog.GetWindowRect().width(); }
    int Height() { return dialog.GetWindowRect().height(); }
    Rect List() { return dialog.GetItemScreenRect(ctl::kProcessList); }
};

TEST(WindowDpi, HeightAndPaneOffsetsScaleWithTheScreenDpi) {
    const struct {
        int dpi, height, narrowed, open, closedByHelp, closedByPick;  // offsets from the list's edges
    } cases[] = {
        {96, 500, -2, 8, -4, -8},
        {120, 625, -3, 10, -5, -10},  // -2.5 rounds away from zero, as MulDiv does
        {144, 750, -3, 12, -6, -12},
        {192, 1000, -4, 16, -8, -16},
    };
    for (const auto& c : cases) {
        AtDpi w(c.dpi);
        const int listLeftAtCreation = w.List().left;
        w.Start();
        EXPECT_EQ(w.Height(), c.height) << c.dpi;
        EXPECT_EQ(w.Width(), listLeftAtCreation + c.narrowed) << c.dpi;

        w.dialog.Click(ctl::kTimeoutHelp);
        EXPECT_EQ(w.Width(), w.List().right + c.open) << c.dpi;
        EXPECT_EQ(w.Height(), c.height) << c.dpi;
        w.dialog.Click(ctl::kTimeoutHelp);
        EXPECT_EQ(w.Width(), w.List().left + c.closedByHelp) << c.dpi;

        w.dialog.Click(ctl::kAddProgram);
        EXPECT_EQ(w.Width(), w.List().right + c.open) << c.dpi;
        w.dialog.PickListLine(ctl::kProcessList, 0);
        EXPECT_EQ(w.Width(), w.List().left + c.closedByPick) << c.dpi;
        EXPECT_EQ(w.Height(), c.height) << c.dpi;
    }
}

}  // namespace
}  // namespace torvik::testing
