// Which display-class devices the adapter rule counts: cards, not the software
// adapters that Remote Desktop and virtual displays add and remove, and not a card
// whose device reports a problem.
#include <gtest/gtest.h>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "supervision/DisplayAdapters.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

using Adapter = FakeDisplayDevices::Adapter;
using boardsim::RecordKind;

const Adapter kGpu{"NVIDIA GeForce GTX 1060"};
const Adapter kSecondGpu{"Intel(R) UHD Graphics 630", true, "PCI\\VEN_8086&DEV_3E92&SUBSYS_86941043&REV_00\\3&11583659&0&10"};
const Adapter kRemote = FakeDisplayDevices::RemoteDisplayAdapter();
const Adapter kIndirect{"Virtual Display Driver", true, "ROOT\\DISPLAY\\0000"};
const Adapter kIndirectSwd{"Miracast Display", true, "SWD\\MMDEVAPI\\IDD_0001"};

Adapter WithProblem(Adapter adapter, std::uint32_t code) {
    adapter.problemCode = code;
    return adapter;
}

// A program with a HID board linked, whose display adapters the test sets.
struct AdapterWatch : FakeProcess {
    FakeBoard board{clock};
    explicit AdapterWatch(std::vector<Adapter> atStart) {
        display.adapters = std::move(atStart);
        board.OnHid(hid.Board());
        Start();
        state().settings.language = kEnglish;
        dialog.Click(ctl::kFind);
    }
    // Reset commands the board got in one health-check pass over these adapters.
    int ResetsInPassWith(std::vector<Adapter> present) {
        display.adapters = std::move(present);
        const std::size_t before = board.Count(RecordKind::ResetNow);
        window.RunHealthChecks();
        WaitForWebsiteAnswer();
        return static_cast<int>(board.Count(RecordKind::ResetNow) - before);
    }
};

TEST(DisplayAdapters, OnlyWorkingCardsCountSoSessionsNeverResetAndAFailedCardDoes) {
    const struct {
        const char* name;
        std::vector<Adapter> atStart;
        int baseline;
        std::vector<std::pair<std::vector<Adapter>, int>> passes;  // adapters present, resets in that pass
    } cases[] = {
        {"GPU only", {kGpu}, 1, {{{kGpu}, 0}, {{kGpu}, 0}}},
        {"Remote Desktop connects and leaves", {kGpu}, 1, {{{kGpu, kRemote}, 0}, {{kGpu}, 0}, {{kGpu, kRemote}, 0}}},
        {"started inside a Remote Desktop session that then ends", {kGpu, kRemote}, 1, {{{kGpu}, 0}}},
        {"indirect virtual displays come and go", {kGpu}, 1,
         {{{kGpu, kIndirect}, 0}, {{kGpu, kIndirect, kIndirectSwd}, 0}, {{kGpu}, 0}}},
        {"the GPU's driver stops it (code 43): the next pass resets once", {kGpu}, 1,
         {{{WithProblem(kGpu, 43)}, 1}}},
        {"after that reset the failed GPU is not in the baseline", {WithProblem(kGpu, 43)}, 0,
         {{{WithProblem(kGpu, 43)}, 0}}},
        {"a second card removed is still seen", {kGpu, kSecondGpu}, 2, {{{kGpu}, 1}}},
        {"a software adapter does not stand in for a failed card", {kGpu}, 1,
         {{{WithProblem(kGpu, 43), kRemote}, 1}}},
    };
    for (const auto& c : cases) {
        AdapterWatch w(c.atStart);
        ASSERT_TRUE(w.link().connected) << c.name;
        EXPECT_EQ(w.state().baselineAdapterCount, c.baseline) << c.name;
        int pass = 0;
        for (const auto& [present, resets] : c.passes) EXPECT_EQ(w.ResetsInPassWith(present), resets) << c.name << ", pass " << ++pass;
    }
}

TEST(DisplayAdapters, ADeviceWhoseIdOrStatusCannotBeReadCountsAsBefore) {
    FakeDisplayDevices devices;
    Adapter noId = kGpu, noStatus = kSecondGpu;
    noId.idReadable = false;
    noStatus.statusReadable = false;
    devices.adapters = {noId, noStatus};
    EXPECT_EQ(CountDisplayAdapters(devices), 2);
}

TEST(DisplayAdapters, ListNumbersCountedAdaptersAndMarksWhatTheCountLeavesOut) {
    AdapterWatch w({kGpu, kRemote, WithProblem(kSecondGpu, 43), kIndirect});
    const std::size_t before = w.window.runLog().buffer().size();
    ASSERT_TRUE(w.dialog.Click(ctl::kVideoCardList));
    const std::string logged = w.window.runLog().buffer().substr(before);
    EXPECT_NE(logged.find("] : GetVideoCardList...\r\n"
                          "1 : NVIDIA GeForce GTX 1060\r\n"
                          "- : Microsoft Remote Display Adapter (not counted: software device)\r\n"
                          "- : Intel(R) UHD Graphics 630 (not counted: problem code 43)\r\n"
                          "- : Virtual Display Driver (not counted: software device)\r\n\r\n"),
              std::string::npos)
        << logged;
    EXPECT_EQ(w.state().baselineAdapterCount, 1) << "the last number is the count";
}

}  // namespace
}  // namespace torvik::testing
