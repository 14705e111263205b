/*
 * Unit tests drive a ControlStore through its setters and check that each real change advances
 * Version() and appears in ChangedSince, while writing an identical value leaves both alone.
 * Further tests cover slider clamping, list lines, the system menu's order and versioning, timers,
 * and the end-of-dialog callback. Each test builds its own store, so no state carries between
 * them.
 */
#include <gtest/gtest.h>

#include "platform/ControlStore.h"

namespace torvik {
namespace {

// Reduces a ChangedSince result to its control ids, keeping the returned order, so tests compare
// orderings directly.
std::vector<int> Ids(const std::vector<std::pair<int, ControlState>>& changed) {
    std::vector<int> ids;
    for (const auto& c : changed) ids.push_back(c.first);
    return ids;
}

TEST(ControlStore, AnAgentThatAppliedAVersionIsSentOnlyTheControlsChangedSince) {
    ControlStore store;
    store.SetItemText(1029, "a");
    store.SetCheck(1041, 1);
    // seen is taken after both first writes, so ChangedSince(seen) must then be empty.
    const std::uint64_t seen = store.Version();
    EXPECT_EQ(Ids(store.ChangedSince(0)), (std::vector<int>{1029, 1041}));
    EXPECT_TRUE(store.ChangedSince(seen).empty());

    store.SetItemText(1029, "a");   // the same text again changes nothing
    store.SetCheck(1041, 1);
    // An unchanged version shows neither repeated write counted as a change.
    EXPECT_EQ(store.Version(), seen);
    EXPECT_TRUE(store.ChangedSince(seen).empty());

    store.EnableItem(1027, false);
    store.SetItemText(1029, "b");
    const auto changed = store.ChangedSince(seen);
    ASSERT_EQ(Ids(changed), (std::vector<int>{1027, 1029}));
    EXPECT_FALSE(changed[0].second.enabled);
    EXPECT_EQ(changed[1].second.text, "b");
    // A control given only text keeps its check at 0.
    EXPECT_EQ(changed[1].second.check, 0);

    // A control only read is known (a whole snapshot lists it) but not a change.
    EXPECT_TRUE(store.IsItemVisible(1099));
    EXPECT_EQ(Ids(store.ChangedSince(store.Version())), std::vector<int>{});
    // From version 0 every known control is listed in ascending id order, including 1099, which
    // was only read.
    EXPECT_EQ(Ids(store.ChangedSince(0)), (std::vector<int>{1027, 1029, 1041, 1099}));
}

TEST(ControlStore, SlidersKeepTheirThumbInRangeAndListsKeepTheirLines) {
    ControlStore store;
    store.SetSliderRangeMin(1021, 5, true);
    store.SetSliderRangeMax(1021, 30, true);
    // The thumb starts at the minimum, 5; 99 is clamped to the maximum, 30; lowering the maximum
    // to 20 pulls the thumb down to 20.
    EXPECT_EQ(store.GetSliderPos(1021), 5);
    store.SetSliderPos(1021, 99);
    EXPECT_EQ(store.GetSliderPos(1021), 30);
    store.SetSliderRangeMax(1021, 20, true);
    EXPECT_EQ(store.GetSliderPos(1021), 20);

    store.AddListString(1050, "one");
    store.AddListStrings(1050, {"two", "three"});
    EXPECT_EQ(store.GetListCount(1050), 3);
    EXPECT_EQ(store.GetListText(1050, 2), "three");
    // Index 3 is past the three lines and yields empty text.
    EXPECT_EQ(store.GetListText(1050, 3), "");
    const std::uint64_t before = store.Version();
    store.ResetList(1050);
    EXPECT_EQ(store.GetListCount(1050), 0);
    EXPECT_EQ(Ids(store.ChangedSince(before)), std::vector<int>{1050});
}

TEST(ControlStore, SystemMenuChangesBumpTheVersionAndKeepTheirOrder) {
    ControlStore store;
    store.AppendSystemMenuSeparator();
    store.AppendSystemMenuItem(0x10, "Pause");
    store.AppendSystemMenuItem(0x20, "About");
    std::uint64_t v = store.Version();
    store.CheckSystemMenuItem(0x10, true);
    EXPECT_GT(store.Version(), v);
    // MenuVersion follows the latest menu change, so here it equals Version.
    EXPECT_EQ(store.MenuVersion(), store.Version());
    v = store.Version();
    store.CheckSystemMenuItem(0x10, true);  // no change
    store.CheckSystemMenuItem(0x99, true);  // no such entry
    EXPECT_EQ(store.Version(), v);
    store.EnableSystemMenuItem(0x20, false);
    EXPECT_GT(store.Version(), v);

    const std::vector<ControlStore::MenuState> expected{
        {0, "", false, true}, {0x10, "Pause", true, true}, {0x20, "About", false, false}};
    EXPECT_EQ(store.Menu(), expected);
    EXPECT_TRUE(store.ChangedSince(v).empty()) << "the menu is not a control";
}

TEST(ControlStore, EndDialogIsRecordedAndTellsTheHostTimersAreKeptNoOneAnswersYes) {
    ControlStore store;
    store.SetTimer(1, 1000);
    store.SetTimer(2, 50);
    store.KillTimer(2);
    EXPECT_EQ(store.Timers(), (std::map<int, unsigned>{{1, 1000}}));
    // The store's defaults: AskYesNo answers false, the DPI is 96 and a system menu exists.
    EXPECT_FALSE(store.AskYesNo("Torvik", "Reset?"));
    EXPECT_EQ(store.GetDpi(), 96);
    EXPECT_TRUE(store.HasSystemMenu());

    int told = -1;
    store.onEnd = [&](int result) { told = result; };
    EXPECT_FALSE(store.Ended());
    // onEnd is set before EndDialog so the result 2 reaches it.
    store.EndDialog(2);
    EXPECT_TRUE(store.Ended());
    EXPECT_EQ(store.Result(), 2);
    EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace torvik
