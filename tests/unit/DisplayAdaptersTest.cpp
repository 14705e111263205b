// Which display-class devices the adapter rule counts: cards, not the software
// adapters that Remote Desktop and virtual displays add and remove, and not a card
// whose device has reported a failure on two passes in a row.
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

// Takes the adapter by value, so the shared constants keep no problem code and each call returns a
// marked copy.
Adapter WithProblem(Adapter adapter, std::uint32_t code) {
    adapter.problemCode = code;
    return adapter;
}

// A program with a HID board linked, whose display adapters the test sets.
struct AdapterWatch : FakeProcess {
    FakeBoard board{clock};
    // The adapters are set before Start so the baseline count is taken from them; English makes
    // the logged list match the expected text.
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
        // Counting before and subtracting leaves out resets sent during setup or earlier passes;
        // SettleWorkers runs before the second count so work the pass hands to workers is
        // included.
        const std::size_t before = board.Count(RecordKind::ResetNow);
        PassNow();
        SettleWorkers();
        return static_cast<int>(board.Count(RecordKind::ResetNow) - before);
    }
};

// Each case starts a fresh program, checks the baseline taken at start, then expects a reset count
// per pass. In the code 43 case, the baseline is 1, the first failing pass gives 0 resets and the
// second gives 1. In the alternating case, each pass fails a different card, so no card fails
// twice in a row.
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
        {"the GPU's driver stops it (code 43): the second pass that sees it resets", {kGpu}, 1,
         {{{WithProblem(kGpu, 43)}, 0}, {{WithProblem(kGpu, 43)}, 1}}},
        {"a failure seen on one pass only, as a driver reset recovers", {kGpu}, 1,
         {{{WithProblem(kGpu, 43)}, 0}, {{kGpu}, 0}, {{WithProblem(kGpu, 43)}, 0}, {{kGpu}, 0}}},
        {"two cards failing on alternate passes are never the same card twice", {kGpu, kSecondGpu}, 2,
         {{{WithProblem(kGpu, 43), kSecondGpu}, 0}, {{kGpu, WithProblem(kSecondGpu, 10)}, 0},
          {{WithProblem(kGpu, 31), kSecondGpu}, 0}}},
        {"a failure that goes on from one code to another is still a failure", {kGpu}, 1,
         {{{WithProblem(kGpu, 10)}, 0}, {{WithProblem(kGpu, 43)}, 1}}},
        {"after that reset the failed GPU is not in the baseline", {WithProblem(kGpu, 43)}, 0,
         {{{WithProblem(kGpu, 43)}, 0}}},
        {"a second card removed is still seen", {kGpu, kSecondGpu}, 2, {{{kGpu}, 1}}},
        {"a software adapter does not stand in for a failed card", {kGpu}, 1,
         {{{WithProblem(kGpu, 43), kRemote}, 0}, {{WithProblem(kGpu, 43), kRemote}, 1}}},
    };
    for (const auto& c : cases) {
        AdapterWatch w(c.atStart);
        // Without a linked board no reset could be recorded, so the loop stops here rather than
        // report every pass wrong.
        ASSERT_TRUE(w.link().connected) << c.name;
        EXPECT_EQ(w.state().baselineAdapterCount, c.baseline) << c.name;
        int pass = 0;
        // ++pass numbers the passes from 1 in the failure message.
        for (const auto& [present, resets] : c.passes) EXPECT_EQ(w.ResetsInPassWith(present), resets) << c.name << ", pass " << ++pass;
    }
}

// Device Manager's codes: a card counts as missing only for a failure, and only
// once it has shown it on two passes in a row.
TEST(DisplayAdapters, OnlyFailureCodesOnTwoPassesInARowMakeACardMissing) {
    // Codes 10, 28, 31 and 43 are failures. Restart-needed, removal, user-disabled, safe-removal
    // and reset-in-progress codes are not.
    const struct {
        std::uint32_t code;
        const char* meaning;
        bool failure;
    } codes[] = {
        {10, "the device cannot start", true},
        {28, "the drivers are not installed", true},
        {31, "the driver could not be loaded", true},
        {43, "the driver stopped the device", true},
        {14, "restart needed, as after an update installs a display driver", false},
        {21, "the device is being removed", false},
        {22, "disabled by the user", false},
        {47, "prepared for safe removal", false},
        {54, "the device is being reset", false},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE("code " + std::to_string(c.code) + ": " + c.meaning);
        EXPECT_EQ(IsFailureCode(c.code), c.failure);
        // Two cards give a baseline of 2. A failure code on two passes drops adaptersNow to 1 and
        // sends one reset; any other code leaves it at 2.
        AdapterWatch w({kGpu, kSecondGpu});
        EXPECT_EQ(w.ResetsInPassWith({WithProblem(kGpu, c.code), kSecondGpu}), 0) << "one pass is not enough";
        EXPECT_EQ(w.ResetsInPassWith({WithProblem(kGpu, c.code), kSecondGpu}), c.failure ? 1 : 0);
        EXPECT_EQ(w.state().counters.adaptersNow, c.failure ? 1u : 2u);
    }
}

// Both adapters count, giving 2, even though one id and one status could not be read.
TEST(DisplayAdapters, ADeviceWhoseIdOrStatusCannotBeReadCountsAsBefore) {
    FakeDisplayDevices devices;
    Adapter noId = kGpu, noStatus = kSecondGpu;
    noId.idReadable = false;
    noStatus.statusReadable = false;
    devices.adapters = {noId, noStatus};
    EXPECT_EQ(CountDisplayAdapters(devices), 2);
}

TEST(DisplayAdapters, ListNumbersCountedAdaptersAndMarksWhatTheCountLeavesOut) {
    AdapterWatch w({kGpu, kRemote, WithProblem(kSecondGpu, 43), kIndirect, WithProblem(kSecondGpu, 22)});
    // The log length is taken first so that only the lines the click adds are searched.
    const std::size_t before = w.Log().size();
    ASSERT_TRUE(w.dialog.Click(ctl::kVideoCardList));
    const std::string logged = w.Log().substr(before);
    // Lines follow the adapter order. Counted adapters are numbered 1, 2 and the rest are marked
    // "-". The card with code 22 still counts, because 22 is not a failure.
    EXPECT_NE(logged.find("] : GetVideoCardList...\r\n"
                          "1 : NVIDIA GeForce GTX 1060\r\n"
                          "- : Microsoft Remote Display Adapter (not counted: software device)\r\n"
                          "- : Intel(R) UHD Graphics 630 (not counted: problem code 43)\r\n"
                          "- : Virtual Display Driver (not counted: software device)\r\n"
                          "2 : Intel(R) UHD Graphics 630 (problem code 22, not a failure)\r\n\r\n"),
              std::string::npos)
        << logged;
    // The last number in the list, 2, equals the baseline.
    EXPECT_EQ(w.state().baselineAdapterCount, 2) << "the last number is the count";
}

}  // namespace
}  // namespace torvik::testing
