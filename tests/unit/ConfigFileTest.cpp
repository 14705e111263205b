/*
 * Tests how config.inf is read and written through InitConfig, LoadConfig, SaveConfig and
 * WriteFileAtomically, using a scratch folder, a fake dialog and FakeProcess for whole start-ups.
 * Loading puts each key's value into Settings or into a dialog control and leaves fields whose
 * keys are missing as they were. Saving writes eleven fixed lines built from both, into a
 * temporary file that then replaces the old one, with a bounded number of tries. The tests pin the
 * reader's rules for odd text, the round trips of awkward values, failure reports made once per
 * run of failures, and that a file which cannot be read is never overwritten.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <set>

#include "FakeProcess.h"
#include "Unprivileged.h"
#include "platform/FileReplace.h"
#include "storage/ConfigFile.h"
#include "ui/ControlIds.h"

namespace torvik::testing {
namespace {

// The four numbers the file keeps; the other fields as at start.
Settings NumberSettings(std::int32_t timeout, std::int32_t days, std::uint8_t failures, LanguageIndex language) {
    // Starts from a default-constructed Settings, so every field these four arguments do not set
    // keeps its start-up value.
    Settings s;
    s.timeoutSeconds = timeout;
    s.restartDays = days;
    s.netFailCount = failures;
    s.language = language;
    return s;
}

// Writes the given text as config.inf and loads it into the fake process's settings and dialog
// during construction. LoadConfig's result is ignored, so a case checks only what ended up in
// fields and controls.
struct Loaded : FakeProcess {
    explicit Loaded(const std::string& file) {
        ScratchFolder::Write(kConfigFile, file);
        LoadConfig(state().settings, dialog);
    }
    std::string Text(int id) { return dialog.GetItemText(id); }
    int Check(int id) { return dialog.GetCheck(id); }
};

// The names in the current folder.
std::set<std::string> FolderNames() {
    // Names starting with a dot are skipped, which drops the . and .. entries. If the folder
    // cannot be opened, the set is empty.
    std::set<std::string> names;
    DIR* folder = opendir(".");
    while (dirent* entry = folder ? readdir(folder) : nullptr)
        if (entry->d_name[0] != '.') names.insert(entry->d_name);
    if (folder) closedir(folder);
    return names;
}

// The timeout as the tick feeds it, the slider and the label, in one line.
std::string TimeoutTriple(FakeProcess& p) {
    // Gives text such as 180 180 "180": the timeout in Settings, the slider position, and the
    // label text in quotes. A label showing 0180 therefore stays distinct from the value.
    return std::to_string(p.state().settings.timeoutSeconds) + " " +
           std::to_string(p.dialog.GetSliderPos(ctl::kTimeoutSlider)) + " \"" +
           p.dialog.GetItemText(ctl::kTimeoutLabel) + "\"";
}

// A user's settings file, as an earlier save wrote it.
const std::string kUsersFile =
    "timeout=300;//Timeout reset time can only be 10 integers, range 10-1270 seconds\r\n"
    "TimedRestartDays=0;//Auto restart days\r\n"
    "HttpName=mine.example;//The linked domain name is not filled to indicate that it is not monitored,"
    "for example:www.example.com\r\n"
    "AppName=Miner;//Fill in the window title here, No fill means no monitoring\r\n"
    "VideoCardMonitor=1;\r\ndisplay_time=1;\r\ndisplay_card_num=1;\r\nsound_switch=0;\r\n"
    "net_notlink_times=2;\r\nlogo_display=1;\r\nlanguage=0;";

// The slider range is set to 10..1270 first, as in the window. With no file present, InitConfig
// writes the default text and loads it: timeout 180 in settings, slider and label, 7 restart days,
// an empty program edit, the video card unchecked, and the time, cards and sound checks set.
TEST(ConfigFile, MissingFileIsCreatedWithTheDefaultTextAndLoaded) {
    FakeProcess p;
    p.dialog.SetSliderRangeMin(ctl::kTimeoutSlider, 10, true);
    p.dialog.SetSliderRangeMax(ctl::kTimeoutSlider, 1270, true);
    InitConfig(p.state().settings, p.dialog);
    const std::string expected =
        "timeout=180;\r\nTimedRestartDays=7;\r\nAppName=;\r\nVideoCardMonitor=0;\r\ndisplay_time=1;\r\n"
        "display_card_num=1;\r\nsound_switch=1;\r\nnet_notlink_times=0;\r\nlogo_display=1;\r\nlanguage=0;\r\n\t\t\t";
    // The text is ten CRLF-ended entries plus three trailing tabs, 177 bytes in all. The count
    // catches a change to the literal that is hard to see, such as a lost tab.
    EXPECT_EQ(expected.size(), 177u);
    EXPECT_EQ(ScratchFolder::Read(kConfigFile), expected);
    const Settings& s = p.state().settings;
    EXPECT_EQ(s.timeoutSeconds, 180);
    EXPECT_EQ(s.restartDays, 7);
    EXPECT_EQ(s.netFailCount, 0);
    EXPECT_EQ(s.language, kEnglish);
    EXPECT_EQ(p.dialog.GetSliderPos(ctl::kTimeoutSlider), 180);
    EXPECT_EQ(p.dialog.GetItemText(ctl::kTimeoutLabel), "180");
    EXPECT_EQ(p.dialog.GetItemText(ctl::kProgramEdit), "");
    EXPECT_EQ(p.dialog.GetCheck(ctl::kVideoCardCheck), 0);
    for (int id : {ctl::kShowTimeCheck, ctl::kShowCardsCheck, ctl::kSoundCheck}) EXPECT_EQ(p.dialog.GetCheck(id), 1);
    // Only config.inf remains in the folder, so the creation left no temporary file behind.
    EXPECT_EQ(FolderNames(), std::set<std::string>{kConfigFile}) << "no temporary file is left behind";
}

// Each case loads one file into a fresh Loaded and checks only the fields it names. SCOPED_TRACE
// adds the case's name to any failure.
TEST(ConfigFile, ReaderCases) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(Loaded&)> check;
    };
    const Case cases[] = {
        {"leading zero", "timeout=0180;",
         [](Loaded& l) {
             // The number is read as 180, while the label is given the value's text unchanged.
             EXPECT_EQ(l.state().settings.timeoutSeconds, 180);
             EXPECT_EQ(l.Text(ctl::kTimeoutLabel), "0180") << "the label shows the text as written";
         }},
        {"even language", "language=2;", [](Loaded& l) { EXPECT_EQ(l.state().settings.language, kEnglish); }},
        {"odd language", "language=3;", [](Loaded& l) { EXPECT_EQ(l.state().settings.language, kChinese); }},
        {"no language key", "timeout=10;", [](Loaded& l) { EXPECT_EQ(l.state().settings.language, kChinese); }},
        {"count wraps to 8 bits", "net_notlink_times=257;",
         [](Loaded& l) { EXPECT_EQ(l.state().settings.netFailCount, 1); }},
        {"negative checks", "VideoCardMonitor=-1;", [](Loaded& l) { EXPECT_EQ(l.Check(ctl::kVideoCardCheck), 1); }},
        {"letters uncheck", "VideoCardMonitor=x;display_time=0;",
         [](Loaded& l) {
             EXPECT_EQ(l.Check(ctl::kVideoCardCheck), 0);
             EXPECT_EQ(l.Check(ctl::kShowTimeCheck), 0);
         }},
        {"empty days", "TimedRestartDays=;",
         [](Loaded& l) {
             // An empty value gives zero days and an empty label; it does not leave them as they
             // were.
             EXPECT_EQ(l.state().settings.restartDays, 0);
             EXPECT_EQ(l.Text(ctl::kDaysLabel), "");
         }},
        {"first of two wins", "timeout=20;\r\ntimeout=30;", [](Loaded& l) { EXPECT_EQ(l.state().settings.timeoutSeconds, 20); }},
        {"a key that begins a line wins over the same key inside another value",
         "AppName=Job; language=1; x;\r\n  language=0;",
         [](Loaded& l) {
             // The second language line begins with two blanks and still counts as beginning a
             // line, so its 0 (English) wins. The language=1 inside the title is kept as part of
             // the title.
             EXPECT_EQ(l.state().settings.language, kEnglish);
             EXPECT_EQ(l.Text(ctl::kProgramEdit), "Job; language=1; x");
         }},
        {"a key no line begins with is taken where it first stands", "AppName=xlanguage=1;\r\nlanguage=0;",
         [](Loaded& l) {
             // The language= glued to x is not an entry, so the title takes "xlanguage=1" whole
             // and the language comes from the next line.
             EXPECT_EQ(l.state().settings.language, kEnglish);
             EXPECT_EQ(l.Text(ctl::kProgramEdit), "xlanguage=1");
         }},
        {"a key no line begins with is read from inside a value", "AppName=Job; language=1; x;",
         [](Loaded& l) {
             // With no line beginning with language=, the one after the title's "; " is an entry
             // of its own. It gives 1 (Chinese), and the title ends at "Job".
             EXPECT_EQ(l.state().settings.language, kChinese);
             EXPECT_EQ(l.Text(ctl::kProgramEdit), "Job");
         }},
        {"any order, several per line, spread over lines", "language=0;AppName=Miner;timeout=\r\n50;HttpName=a.b;",
         [](Loaded& l) {
             // Keys may come in any order and several to a line. A line break between "timeout="
             // and its value still reads as 50.
             EXPECT_EQ(l.state().settings.timeoutSeconds, 50);
             EXPECT_EQ(l.Text(ctl::kProgramEdit), "Miner");
             EXPECT_EQ(l.Text(ctl::kWebsiteEdit), "a.b");
         }},
        {"entries after a value with ';' on the same line keep their own values",
         "AppName=Line 1; Col 5;timeout=50; language=1;HttpName=a;b;",
         [](Loaded& l) {
             // The title keeps its inner "; " up to the ";" just before timeout=. The blank-led
             // language=1 is an entry, and the website keeps "a;b" up to its last semicolon.
             EXPECT_EQ(l.Text(ctl::kProgramEdit), "Line 1; Col 5");
             EXPECT_EQ(l.state().settings.timeoutSeconds, 50);
             EXPECT_EQ(l.state().settings.language, kChinese);
             EXPECT_EQ(l.Text(ctl::kWebsiteEdit), "a;b");
         }},
        {"the metrics key after a title on the same line is an entry of its own",
         "AppName=Miner;metrics=127.0.0.1:9469;",
         [](Loaded& l) {
             // metrics= right after the title's semicolon starts an entry, so the address is read
             // into Settings and not appended to the title.
             EXPECT_EQ(l.Text(ctl::kProgramEdit), "Miner");
             EXPECT_EQ(l.state().settings.metricsAddress, "127.0.0.1:9469");
         }},
        {"the default text reads as before", kDefaultConfigText,
         [](Loaded& l) {
             // kDefaultConfigText gives the same values InitConfig's new file does: timeout 180, 7
             // days, an empty title, English, the video card off and sound on.
             EXPECT_EQ(l.state().settings.timeoutSeconds, 180);
             EXPECT_EQ(l.state().settings.restartDays, 7);
             EXPECT_EQ(l.Text(ctl::kProgramEdit), "");
             EXPECT_EQ(l.Text(ctl::kTimeoutLabel), "180");
             EXPECT_EQ(l.state().settings.language, kEnglish);
             EXPECT_EQ(l.Check(ctl::kVideoCardCheck), 0);
             EXPECT_EQ(l.Check(ctl::kSoundCheck), 1);
         }},
        {"a value without its semicolon is not taken", "AppName=Min",
         [](Loaded& l) { EXPECT_EQ(l.Text(ctl::kProgramEdit), ""); }},
        {"huge numbers are held in range", "timeout=99999999999;TimedRestartDays=-99999999999;",
         [](Loaded& l) {
             // Values beyond the int range are held at INT_MAX and INT_MIN.
             EXPECT_EQ(l.state().settings.timeoutSeconds, INT_MAX);
             EXPECT_EQ(l.state().settings.restartDays, INT_MIN);
         }},
        {"a long title is read whole",
         "AppName=0123456789012345678901234567890123456789;",
         [](Loaded& l) { EXPECT_EQ(l.Text(ctl::kProgramEdit), "0123456789012345678901234567890123456789"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l(c.file);
        c.check(l);
    }
}

// Every number and control is first given a non-default value. The file holds only logo_display,
// an unknown key and an upper-case TIMEOUT, and none of them moves anything: unknown keys are
// ignored and keys match case-sensitively.
TEST(ConfigFile, MissingKeysKeepTheStateTheyHad) {
    FakeProcess p;
    Settings& s = p.state().settings;
    s = NumberSettings(330, 12, 9, kEnglish);
    p.dialog.SetItemText(ctl::kWebsiteEdit, "kept.example");
    p.dialog.SetItemText(ctl::kProgramEdit, "Kept");
    p.dialog.SetItemText(ctl::kTimeoutLabel, "330");
    p.dialog.SetItemText(ctl::kDaysLabel, "12");
    for (int id : {ctl::kVideoCardCheck, ctl::kShowTimeCheck, ctl::kShowCardsCheck, ctl::kSoundCheck})
        p.dialog.SetCheck(id, kCheckedState);
    ScratchFolder::Write(kConfigFile, "logo_display=0;\r\nunknown=1;\r\nTIMEOUT=20;");
    ASSERT_TRUE(LoadConfig(s, p.dialog));
    EXPECT_EQ(s.timeoutSeconds, 330);
    EXPECT_EQ(s.restartDays, 12);
    EXPECT_EQ(s.netFailCount, 9);
    EXPECT_EQ(s.language, kEnglish);
    EXPECT_EQ(p.dialog.GetItemText(ctl::kWebsiteEdit), "kept.example");
    EXPECT_EQ(p.dialog.GetItemText(ctl::kProgramEdit), "Kept");
    EXPECT_EQ(p.dialog.GetItemText(ctl::kTimeoutLabel), "330");
    EXPECT_EQ(p.dialog.GetItemText(ctl::kDaysLabel), "12");
    for (int id : {ctl::kVideoCardCheck, ctl::kShowTimeCheck, ctl::kShowCardsCheck, ctl::kSoundCheck})
        EXPECT_EQ(p.dialog.GetCheck(id), kCheckedState) << id;
}

// Each case saves one website and title together with the four numbers and the sound check. It
// then loads the file in a second process and expects every value back, including trailing blanks,
// ';', '//' and full-width punctuation.
TEST(ConfigFile, ValuesWithSemicolonsSlashesAndBlanksComeBackAsTheyWereSaved) {
    const struct {
        const char* name;
        std::string website, title;
    } cases[] = {
        {"title with ';'", "a.example", "Line 1; Col 5"},
        {"title ending in ';'", "a.example", "Done;"},
        {"title with ';//'", "a.example", "x;//y"},
        {"title with '//'", "a.example", "http://Miner"},
        {"trailing blank", "a.example", "Miner "},
        {"Chinese with ';'", "a.example", "矿机；挖矿; 第2行"},
        {"website with a path and ';'", "www.example.com/status;v=2", ""},
        {"both with ';' and '//'", "x.example/a;b//c;", "T;itle;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcess first;
        first.state().settings = NumberSettings(200, 5, 3, kChinese);
        first.dialog.SetItemText(ctl::kWebsiteEdit, c.website);
        first.dialog.SetItemText(ctl::kProgramEdit, c.title);
        first.dialog.SetCheck(ctl::kSoundCheck, kCheckedState);
        SaveConfig(first.state().settings, first.dialog);

        // Built on the first process's folder path, so it reads the file just saved.
        FakeProcess again(first.folder.path());
        ASSERT_TRUE(LoadConfig(again.state().settings, again.dialog));
        EXPECT_EQ(again.dialog.GetItemText(ctl::kWebsiteEdit), c.website);
        EXPECT_EQ(again.dialog.GetItemText(ctl::kProgramEdit), c.title);
        const Settings& s = again.state().settings;
        EXPECT_EQ(s.timeoutSeconds, 200);
        EXPECT_EQ(s.restartDays, 5);
        EXPECT_EQ(s.netFailCount, 3);
        EXPECT_EQ(s.language, kChinese);
        EXPECT_EQ(again.dialog.GetCheck(ctl::kSoundCheck), kCheckedState);
        // The video card check was never set, so it must come back unchecked.
        EXPECT_EQ(again.dialog.GetCheck(ctl::kVideoCardCheck), 0);
    }
}

// A title or website that holds another key's "key=" is written and read back whole,
// and no other setting follows it: each key of the reader's table, at the start,
// inside and at the end of the value.
TEST(ConfigFile, ValuesHoldingAnyKeyComeBackWholeAndChangeNoOtherSetting) {
    // For every key the reader knows, the key's "key=" is placed at the start, inside and at the
    // end of a value, once as the title and once as the website. The value must load unchanged,
    // language and metrics must keep their saved values, and ConfigText of the loaded state must
    // equal the saved file.
    ScratchFolder folder;
    for (const std::string& key : ConfigKeys()) {
        for (const std::string& value : {"Job; " + key + "=1; x", key + "=1;", "x;" + key + "=0.0.0.0:1;"}) {
            for (int edit : {ctl::kProgramEdit, ctl::kWebsiteEdit}) {
                SCOPED_TRACE(value + (edit == ctl::kProgramEdit ? " as the title" : " as the website"));
                FakeDialog first;
                Settings settings = NumberSettings(200, 5, 3, kEnglish);
                first.SetItemText(edit, value);
                first.SetCheck(ctl::kSoundCheck, kCheckedState);
                SaveConfig(settings, first);
                const std::string saved = ScratchFolder::Read(kConfigFile);

                FakeDialog again;
                Settings read;
                ASSERT_TRUE(LoadConfig(read, again));
                EXPECT_EQ(again.GetItemText(edit), value);
                EXPECT_EQ(read.language, kEnglish);
                EXPECT_EQ(read.metricsAddress, "");
                EXPECT_EQ(ConfigText(read, again), saved) << "every setting as it was";
            }
        }
    }
}

TEST(ConfigFile, LineBreaksInAValueAreNeverWritten) {
    FakeProcess p;
    p.dialog.SetItemText(ctl::kProgramEdit, "Line 1\r\nLine 2;\nCol\r5");
    p.dialog.SetItemText(ctl::kWebsiteEdit, "a.example\r\n");
    SaveConfig(p.state().settings, p.dialog);
    const std::string saved = ScratchFolder::Read(kConfigFile);
    int returns = 0, feeds = 0;
    for (char c : saved) {
        returns += c == '\r';
        feeds += c == '\n';
    }
    EXPECT_EQ(returns, 10) << "eleven lines, whatever the edits hold";
    EXPECT_EQ(feeds, 10);

    FakeProcess again(p.folder.path());
    LoadConfig(again.state().settings, again.dialog);
    EXPECT_EQ(again.dialog.GetItemText(ctl::kProgramEdit), "Line 1Line 2;Col5");
    EXPECT_EQ(again.dialog.GetItemText(ctl::kWebsiteEdit), "a.example");
}

TEST(ConfigFile, TwoSavesNeverShareATemporaryFile) {
    ScratchFolder folder;
    std::set<std::string> temporaries;
    // Records each temporary name before doing the real replace. Three saves must use three
    // different names, none of them config.inf, and must leave none in the folder.
    const FileReplacer note = [&](const char* from, const char* to) {
        temporaries.insert(from);
        return ReplaceFileAtomically(from, to);
    };
    for (int save = 0; save < 3; ++save) ASSERT_TRUE(WriteFileAtomically(kConfigFile, "timeout=10;", note));
    EXPECT_EQ(temporaries.size(), 3u);
    EXPECT_EQ(temporaries.count(kConfigFile), 0u);
    EXPECT_EQ(FolderNames(), std::set<std::string>{kConfigFile});
}

// A save that cannot replace the file (read-only here; on Windows also a scanner
// holding the new file) leaves the file whole and says so once per run of
// failures; Save stays enabled, and the settings stay in force in memory.
TEST(ConfigFile, AFailedSaveKeepsSaveEnabledAndSaysSoOncePerRunOfFailures) {
    // Mode 0444 makes the replace fail. p.Start loads the user's file before the slider is
    // dragged.
    FakeProcess p;
    ScratchFolder::Write(kConfigFile, kUsersFile);
    chmod(kConfigFile, 0444);
    p.Start();
    const auto linesSaying = [&](const std::string& text) {
        const std::string log = p.Log();
        int n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    // Pauses are measured from here, so start-up's pauses are not counted.
    const std::uint64_t pausedAtStart = p.clock.pausedMs;

    // Dragging the slider saves. The file keeps its old text, one line is logged, Save stays
    // enabled, and the save paused kReplaceTries - 1 times between its tries.
    p.dialog.DragSlider(ctl::kTimeoutSlider, 500);
    EXPECT_EQ(ScratchFolder::Read(kConfigFile), kUsersFile);
    EXPECT_EQ(linesSaying("] : config.inf could not be saved!\r\n"), 1);
    EXPECT_TRUE(p.dialog.IsItemEnabled(ctl::kSave)) << "the edit is not on the disk";
    EXPECT_EQ(p.clock.pausedMs - pausedAtStart, (kReplaceTries - 1) * kReplacePauseMs) << "tried again for a second";
    EXPECT_EQ(FolderNames(), (std::set<std::string>{kConfigFile, "RunLog.txt"})) << "the temporary file is gone";

    // A second failing save logs nothing more and adds no pause, so it tries the replace once. The
    // dragged 600 still holds in Settings.
    p.dialog.DragSlider(ctl::kTimeoutSlider, 600);
    EXPECT_EQ(linesSaying("config.inf could not be saved!"), 1) << "once per run of failures";
    EXPECT_EQ(p.clock.pausedMs - pausedAtStart, (kReplaceTries - 1) * kReplacePauseMs) << "a failing run tries once";
    EXPECT_EQ(p.state().settings.timeoutSeconds, 600) << "in force all the same";

    // Once the file is writable again, Save writes 600 and disables Save, which ends the run of
    // failures, so the next failure is logged again.
    chmod(kConfigFile, 0644);
    p.dialog.Click(ctl::kSave);
    EXPECT_NE(ScratchFolder::Read(kConfigFile).find("timeout=600;"), std::string::npos);
    EXPECT_FALSE(p.dialog.IsItemEnabled(ctl::kSave));

    chmod(kConfigFile, 0444);
    p.dialog.DragSlider(ctl::kTimeoutSlider, 700);
    EXPECT_EQ(linesSaying("config.inf could not be saved!"), 2) << "a new run of failures says so again";
}

TEST(ConfigFile, AReplaceRefusedForAMomentIsTriedAgainAndTheSaveGoesThrough) {
    // With kReplaceTries - 1 refusals, the last try succeeds. With kReplaceTries refusals, every
    // try is refused and the save fails.
    for (const int refusals : {kReplaceTries - 1, kReplaceTries}) {
        SCOPED_TRACE(std::to_string(refusals) + " refusals");
        FakeProcess p;
        ScratchFolder::Write(kConfigFile, "timeout=180;");
        Settings& settings = p.state().settings;
        settings = NumberSettings(300, 0, 2, kChinese);
        int tries = 0;
        unsigned pausedMs = 0;
        // The pause callback only adds up the requested milliseconds instead of sleeping. The
        // replacer counts each call and calls the real replace only once the count exceeds
        // refusals.
        const std::string note = SaveConfig(
            settings, p.dialog, [&](unsigned ms) { pausedMs += ms; },
            [&](const char* from, const char* to) { return ++tries > refusals && ReplaceFileAtomically(from, to); });
        const bool saved = refusals < kReplaceTries;
        // A successful save stops at the first accepted try, after refusals + 1 calls. A failed
        // one makes exactly kReplaceTries calls, and all pauses together stay within 1000 ms.
        EXPECT_EQ(tries, saved ? refusals + 1 : kReplaceTries);
        EXPECT_LE(pausedMs, 1000u);
        EXPECT_EQ(ScratchFolder::Read(kConfigFile).find("timeout=300;") == 0, saved);
        // These settings' language is kChinese, and the failure note comes back in Chinese. A
        // successful save returns an empty note.
        EXPECT_EQ(note, saved ? "" : "config.inf 无法保存!");
        // Save stays enabled only when the save failed.
        EXPECT_EQ(p.dialog.IsItemEnabled(ctl::kSave), !saved);
        EXPECT_EQ(FolderNames(), (std::set<std::string>{kConfigFile})) << "no temporary file is left";
    }
}

// Start-up with a config.inf that exists but cannot be read (another program holds
// it, or its permissions forbid it): nothing is read and nothing written over it.
TEST(ConfigFile, AnUnreadableFileIsNeitherReadNorReplacedAtStartUp) {
    // The file's mode is 0, and the start-up runs through RunUnprivileged after
    // OpenFolderToNobody.
    ScratchFolder folder;
    ScratchFolder::Write(kConfigFile, kUsersFile);
    chmod(kConfigFile, 0);
    OpenFolderToNobody();
    const std::string seen = RunUnprivileged([&] {
        FakeProcess p(folder.path());
        p.Start();
        return TimeoutTriple(p) + " " + p.dialog.GetItemText(ctl::kProgramEdit) + "|" +
               (p.dialog.IsItemEnabled(ctl::kSave) ? "save enabled" : "save disabled");
    });
    // Settings, slider and label all show 180, the title is empty and Save is disabled. The file's
    // 300 and Miner are never seen.
    EXPECT_EQ(seen, "180 180 \"180\" |save disabled") << "the window's 180 is the timeout fed, not 10";
    EXPECT_EQ(ScratchFolder::Read(kConfigFile), kUsersFile);
    const std::string log = ScratchFolder::Read("RunLog.txt");
    EXPECT_NE(log.find("] : config.inf could not be read!\r\n"), std::string::npos) << log;
    // find and rfind give the same position only when the text occurs once.
    EXPECT_EQ(log.find("could not be read"), log.rfind("could not be read")) << "one line";
}

TEST(ConfigFile, AFileUnreadableAtStartUpIsReadBeforeTheFirstSave) {
    // Both cases start with an unreadable file. Only readableLater restores read rights, and it
    // does so before the third drag.
    for (bool readableLater : {true, false}) {
        SCOPED_TRACE(readableLater ? "readable later" : "still unreadable");
        ScratchFolder folder;
        ScratchFolder::Write(kConfigFile, kUsersFile);
        chmod(kConfigFile, 0);
        OpenFolderToNobody({kConfigFile});
        const std::string seen = RunUnprivileged([&] {
            FakeProcess p(folder.path());
            p.Start();
            // Each days drag changes a setting and so saves. These first saves find the file
            // unreadable and write nothing.
            p.dialog.DragSlider(ctl::kDaysSlider, 9);      // changes, and with them saves
            p.dialog.DragSlider(ctl::kDaysSlider, 8);
            if (readableLater) chmod(kConfigFile, 0644);  // the other program let go of it
            p.dialog.DragSlider(ctl::kDaysSlider, 4);
            return TimeoutTriple(p) + " " + p.dialog.GetItemText(ctl::kProgramEdit) + "|" +
                   (p.dialog.IsItemEnabled(ctl::kSave) ? "save enabled" : "save disabled");
        });
        chmod(kConfigFile, 0644);
        const std::string log = ScratchFolder::Read("RunLog.txt");
        const std::string refusal = "] : config.inf could not be read, settings not saved!\r\n";
        const std::size_t refusalAt = log.find(refusal);
        // True only when the refusal is found and no second copy follows it.
        const bool refusalLogged = refusalAt != std::string::npos && log.find(refusal, refusalAt + 1) == std::string::npos;
        // Once the file is readable, the save reads it first, loading timeout 300 and the title
        // Miner. The file is then saved exactly as kUsersFile, with TimedRestartDays=0 rather than
        // the dragged 4, and Save ends disabled.
        if (readableLater) {
            EXPECT_EQ(seen, "300 300 \"300\" Miner|save disabled") << "the user's settings, loaded";
            EXPECT_EQ(ScratchFolder::Read(kConfigFile), kUsersFile) << "saved as they were read";
        } else {
            // Still unreadable, the window keeps the start-up values and the file is never
            // written.
            EXPECT_EQ(seen, "180 180 \"180\" |save disabled");
            EXPECT_EQ(ScratchFolder::Read(kConfigFile), kUsersFile) << "never overwritten with blank settings";
        }
        EXPECT_TRUE(refusalLogged) << "once, not once per save: " << log;
        EXPECT_EQ(FolderNames(), (std::set<std::string>{kConfigFile, "RunLog.txt"}));
    }
}

// With no file or no timeout key, the timeout stays 180. A value below the slider's minimum, zero,
// or letters gives 10 in Settings, slider and label alike. An in-range value keeps its text, so
// 0180 reads as 180 with the label 0180.
TEST(ConfigFile, ATimeoutTheFileDoesNotGiveTakesTheSlidersValueAndTheLabelAgrees) {
    const struct {
        const char* name;
        const char* file;  // nullptr: the folder does not let config.inf be made
        const char* seen;
    } cases[] = {
        {"cannot be created", nullptr, "180 180 \"180\""},
        {"no timeout key", "AppName=Miner;", "180 180 \"180\""},
        {"below the slider's minimum", "timeout=5;", "10 10 \"10\""},
        {"zero", "timeout=0;", "10 10 \"10\""},
        {"letters", "timeout=abc;", "10 10 \"10\""},
        {"within range keeps the text as written", "timeout=0180;", "180 180 \"0180\""},
        {"the slider's minimum", "timeout=10;", "10 10 \"10\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.file) ScratchFolder::Write(kConfigFile, c.file);
        OpenFolderToNobody();
        if (!c.file) chmod(".", 0555);
        const std::string seen = RunUnprivileged([&] {
            FakeProcess p(folder.path());
            p.Start();
            return TimeoutTriple(p);
        });
        chmod(".", 0755);
        EXPECT_EQ(seen, c.seen);
        if (!c.file) {
            EXPECT_FALSE(ScratchFolder::Exists(kConfigFile));
        }
    }
}

TEST(ConfigFile, FilesLongerThanHalfAKilobyteAreReadWhole) {
    // The 2000 blanks put the key far past the first 512 bytes, so it is found only if the whole
    // file is read.
    Loaded l(std::string(2000, ' ') + "timeout=70;");
    EXPECT_EQ(l.state().settings.timeoutSeconds, 70);
}

TEST(ConfigFile, SaveWritesElevenLinesFromFieldsAndControlsAndDisablesSave) {
    FakeProcess p;
    Settings& s = p.state().settings;
    s = NumberSettings(190, 3, 4, kChinese);
    p.dialog.SetItemText(ctl::kWebsiteEdit, "100%.example");
    p.dialog.SetItemText(ctl::kProgramEdit, "矿机 Miner");
    p.dialog.SetCheck(ctl::kVideoCardCheck, 1);
    // A check state of 2 is saved as sound_switch=0, just as the checks never set are saved as 0.
    p.dialog.SetCheck(ctl::kSoundCheck, 2);  // indeterminate counts as unchecked
    p.dialog.EnableItem(ctl::kSave, true);
    SaveConfig(s, p.dialog);
    // The last line, language=1;, has no line break after it.
    EXPECT_EQ(ScratchFolder::Read(kConfigFile),
              "timeout=190;//Timeout reset time can only be 10 integers, range 10-1270 seconds\r\n"
              "TimedRestartDays=3;//Auto restart days\r\n"
              "HttpName=100%.example;//The linked domain name is not filled to indicate that it is not monitored,"
              "for example:www.example.com\r\n"
              "AppName=矿机 Miner;//Fill in the window title here, No fill means no monitoring\r\n"
              "VideoCardMonitor=1;\r\ndisplay_time=0;\r\ndisplay_card_num=0;\r\nsound_switch=0;\r\n"
              "net_notlink_times=4;\r\nlogo_display=1;\r\nlanguage=1;");
    EXPECT_FALSE(p.dialog.IsItemEnabled(ctl::kSave));
}

TEST(ConfigFile, WhatIsSavedIsReadBackTheSameAndTheBuildFlagWins) {
    FakeProcess first;
    // The file gives logo_display=0, a 127-character title and the top timeout 1270. The save
    // writes logo_display=1 whatever was read.
    ScratchFolder::Write(kConfigFile, "logo_display=0;AppName=" + std::string(127, 'T') + ";timeout=1270;");
    LoadConfig(first.state().settings, first.dialog);
    SaveConfig(first.state().settings, first.dialog);
    const std::string saved = ScratchFolder::Read(kConfigFile);
    EXPECT_NE(saved.find("logo_display=1;"), std::string::npos);

    FakeDialog again;
    Settings settings;
    LoadConfig(settings, again);
    EXPECT_EQ(again.GetItemText(ctl::kProgramEdit), std::string(127, 'T')) << "a picked title survives a restart";
    EXPECT_EQ(settings.timeoutSeconds, 1270);
    // Loading the saved file and saving it again gives the same bytes.
    SaveConfig(settings, again);
    EXPECT_EQ(ScratchFolder::Read(kConfigFile), saved);
}

TEST(ConfigFile, ASaveInterruptedBeforeTheReplaceLeavesTheOldFileWhole) {
    ScratchFolder folder;
    ScratchFolder::Write(kConfigFile, "timeout=180;");
    // The replacer sees the temporary file already complete with the new text, then reports
    // failure without replacing anything. The old text stays and the write reports false.
    const bool written = WriteFileAtomically(kConfigFile, "timeout=10;", [](const char* from, const char*) {
        EXPECT_EQ(ScratchFolder::Read(from), "timeout=10;") << "the new text is complete before the replace";
        return false;  // power lost here
    });
    EXPECT_FALSE(written);
    EXPECT_EQ(ScratchFolder::Read(kConfigFile), "timeout=180;");
}

}  // namespace
}  // namespace torvik::testing
