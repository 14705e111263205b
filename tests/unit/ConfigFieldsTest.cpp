#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FakeDialog.h"
#include "FakeProcess.h"
#include "storage/ConfigFields.h"
#include "storage/ConfigFile.h"

namespace torvik::testing {
namespace {

// What a row holds, in its field or control, as one text.
std::string Held(const ConfigField& f, const Settings& s, FakeDialog& dialog) {
    switch (f.kind) {
    case FieldKind::Slider:
        return std::to_string(s.*f.number) + " slider " + std::to_string(dialog.GetSliderPos(f.control)) + " label " +
               dialog.GetItemText(f.label);
    case FieldKind::Number: return std::to_string(s.*f.number);
    case FieldKind::Byte: return std::to_string(s.netFailCount);
    case FieldKind::Language: return std::to_string(s.language);
    case FieldKind::OnUnlessZero: return s.*f.flag ? "on" : "off";
    case FieldKind::Text:
    case FieldKind::OneLine: return s.*f.text;
    case FieldKind::Edit:
    case FieldKind::Title: return dialog.GetItemText(f.control);
    case FieldKind::Check: return std::to_string(dialog.GetCheck(f.control));
    case FieldKind::BuildFlag: return "";
    }
    return "";
}

// Gives the row a value that is neither the start-up one nor its absent value;
// `other` picks a second such value.
void SetUnusual(const ConfigField& f, Settings& s, FakeDialog& dialog, bool other = false) {
    switch (f.kind) {
    case FieldKind::Slider:
        s.*f.number = other ? 555 : 777;
        dialog.SetSliderPos(f.control, s.*f.number);
        dialog.SetItemText(f.label, std::to_string(s.*f.number));
        break;
    case FieldKind::Number: s.*f.number = f.min + (other ? 2 : 1); break;
    case FieldKind::Byte: s.netFailCount = other ? 4 : 9; break;
    case FieldKind::Language: s.language = other ? kChinese : kEnglish; break;
    case FieldKind::OnUnlessZero: s.*f.flag = other; break;
    case FieldKind::Text: s.*f.text = other ? "other" : "a; b 矿机//c"; break;
    case FieldKind::OneLine: s.*f.text = other ? "2027-01-01T00:00:00Z" : "2026-12-13T07:00:00Z"; break;
    case FieldKind::Edit:
    case FieldKind::Title: dialog.SetItemText(f.control, other ? "other" : "Line 1; Col 5 矿机"); break;
    case FieldKind::Check: dialog.SetCheck(f.control, other ? 0 : kCheckedState); break;
    case FieldKind::BuildFlag: break;
    }
}

// Settings and window as a config.inf without any key leaves them.
void StartUp(Settings& s, FakeDialog& dialog) {
    ScratchFolder::Write(kConfigFile, "");
    ASSERT_TRUE(LoadConfig(s, dialog));
}

const ConfigField* Needed(const ConfigField& f) {
    if (!f.needs) return nullptr;
    for (const ConfigField& g : kConfigFields)
        if (std::string(g.key) == f.needs) return &g;
    return nullptr;
}

// Each row on its own: set it (and the key it is written with), save, read into a
// fresh window: the row holds what was set, from a line its key begins.
TEST(ConfigFields, EveryRowComesBackAsItWasSaved) {
    ScratchFolder folder;
    for (const ConfigField& f : kConfigFields) {
        SCOPED_TRACE(f.key);
        FakeDialog first, fresh;
        Settings set, start;
        StartUp(start, fresh);
        StartUp(set, first);
        SetUnusual(f, set, first);
        if (const ConfigField* needed = Needed(f)) SetUnusual(*needed, set, first);
        ASSERT_TRUE(SaveConfig(set, first).empty());
        const std::string saved = ScratchFolder::Read(kConfigFile);
        EXPECT_NE(("\n" + saved).find("\n" + std::string(f.key) + "="), std::string::npos) << saved;

        FakeDialog again;
        Settings read;
        ASSERT_TRUE(LoadConfig(read, again));
        EXPECT_EQ(Held(f, read, again), Held(f, set, first));
        if (f.kind != FieldKind::BuildFlag) {
            EXPECT_NE(Held(f, read, again), Held(f, start, fresh)) << "not the start-up value";
        }
        EXPECT_EQ(ConfigText(read, again), saved);
    }
}

// A file with every other key: the missing one leaves its field as it was (at
// start-up, Settings' own value), or takes its row's absent value; so does an
// empty value for a row that has one.
TEST(ConfigFields, EveryRowsAbsentKey) {
    ScratchFolder folder;
    FakeDialog all;
    Settings everything;
    for (const ConfigField& f : kConfigFields) SetUnusual(f, everything, all);
    const std::string full = ConfigText(everything, all);
    for (const ConfigField& f : kConfigFields) {
        SCOPED_TRACE(f.key);
        const std::string entry = std::string(f.key) + "=";
        const std::size_t at = ("\n" + full).find("\n" + entry);
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = std::min(full.find("\r\n", at), full.size());
        const std::string before = full.substr(0, at), after = full.substr(end);
        for (const bool empty : {false, true}) {
            SCOPED_TRACE(empty ? "empty value" : "key absent");
            const std::string file = empty ? before + entry + ";" + after
                                           : (after.empty() ? before.substr(0, before.size() - 2) : before + after.substr(2));
            ScratchFolder::Write(kConfigFile, file);
            FakeDialog shown;
            Settings kept;
            SetUnusual(f, kept, shown, true);
            const std::string held = Held(f, kept, shown);
            ASSERT_TRUE(LoadConfig(kept, shown));
            if (f.hasAbsent) {
                EXPECT_EQ(kept.*f.number, f.absent);
            } else if (!empty || f.kind == FieldKind::OnUnlessZero) {
                EXPECT_EQ(Held(f, kept, shown), held) << "kept as it was";
            }
            if (empty || f.kind == FieldKind::BuildFlag) continue;
            FakeDialog fresh;
            Settings start;
            const std::string startUp = Held(f, start, fresh);
            ASSERT_TRUE(LoadConfig(start, fresh));
            EXPECT_EQ(Held(f, start, fresh), f.hasAbsent ? std::to_string(f.absent) : startUp);
        }
    }
}

// A value that is only line breaks (a hand-edited file, "NotifyFormat=\r\n;") is
// written as nothing: saving must leave the key out, not write an empty entry that
// the next save would drop, so a second save changes nothing.
TEST(ConfigFields, ATextOfLineBreaksAloneIsSavedAsNoEntry) {
    ScratchFolder folder;
    for (const ConfigField& f : kConfigFields) {
        if (f.kind != FieldKind::Text && f.kind != FieldKind::OneLine) continue;
        SCOPED_TRACE(f.key);
        for (const char* breaks : {"\r", "\n", "\r\n"}) {
            ScratchFolder::Write(kConfigFile, std::string(f.key) + "=" + breaks + ";\r\n");
            FakeDialog dialog;
            Settings s;
            ASSERT_TRUE(LoadConfig(s, dialog));
            const std::string saved = ConfigText(s, dialog);
            EXPECT_EQ(saved.find(std::string(f.key) + "="), std::string::npos) << saved;
            ScratchFolder::Write(kConfigFile, saved);
            FakeDialog again;
            Settings reread;
            ASSERT_TRUE(LoadConfig(reread, again));
            EXPECT_EQ(ConfigText(reread, again), saved);
        }
    }
}

}  // namespace
}  // namespace torvik::testing
