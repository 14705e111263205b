#include "storage/ConfigFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/PromptTexts.h"
#include "app/GbkText.h"
#include "device/OemTable.h"
#include "platform/FileReplace.h"
#include "storage/DurableFile.h"
#include "supervision/WindowTitles.h"
#include "ui/ControlIds.h"

namespace torvik {

const char kDefaultConfigText[] =
    "timeout=180;\r\nTimedRestartDays=7;\r\nAppName=;\r\nVideoCardMonitor=0;\r\ndisplay_time=1;\r\n"
    "display_card_num=1;\r\nsound_switch=1;\r\nnet_notlink_times=0;\r\nlogo_display=1;\r\nlanguage=0;\r\n\t\t\t";

namespace {

constexpr const char* kExampleHost = "www.example.com";

// The check boxes kept in the file, in the order the file lists them.
struct CheckBoxKey {
    const char* key;
    int id;
};
constexpr CheckBoxKey kCheckBoxKeys[] = {
    {"VideoCardMonitor", ctl::kVideoCardCheck},
    {"display_time", ctl::kShowTimeCheck},
    {"display_card_num", ctl::kShowCardsCheck},
    {"sound_switch", ctl::kSoundCheck},
};

// Every key of the file, one line each: a key that begins a line is that key's
// entry; after a ';', the key's entry starts the next one.
constexpr const char* kEntryKeys[] = {
    "timeout",
    "TimedRestartDays",
    "HttpName",
    "AppName",
    "VideoCardMonitor",
    "display_time",
    "display_card_num",
    "sound_switch",
    "net_notlink_times",
    "logo_display",
    "language",
    "metrics",
    "AppHungSeconds",
    "WatchFile",
    "WatchFileSeconds",
    "ResetLimit",
    "ResetLimitHours",
    "NotifyUrl",
    "NotifyFormat",
    "NotifyOnStart",
    "PauseUntil",
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool KeyAt(const std::string& text, std::size_t at, const std::string& key) {
    return text.compare(at, key.size(), key) == 0 && text.compare(at + key.size(), 1, "=") == 0;
}

// The first line that begins with "key=" (after blanks); npos when none does.
std::size_t LineEntryOf(const std::string& text, const std::string& key) {
    for (std::size_t line = 0; line < text.size();) {
        std::size_t at = line;
        while (at < text.size() && IsBlank(text[at])) ++at;
        if (KeyAt(text, at, key)) return at;
        line = text.find_first_of("\r\n", at);
        if (line == std::string::npos) break;
        ++line;
    }
    return std::string::npos;
}

// Where the key's entry is: a line that begins with it wins over the same text
// inside another entry's value, so every value the writer puts on its own line
// reads back whole; a key no line begins with is taken at its first "key="
// anywhere, as in hand-written files with several entries on a line.
std::size_t EntryOf(const std::string& text, const std::string& key) {
    const std::size_t at = LineEntryOf(text, key);
    return at != std::string::npos ? at : text.find(key + "=");
}

bool StartsEntry(const std::string& text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    for (const char* key : kEntryKeys)
        if (KeyAt(text, at, key) && EntryOf(text, key) == at) return true;
    return false;
}

// The whole file; false when it cannot be opened or read.
bool ReadConfigText(std::string& text) {
    std::FILE* file = std::fopen(kConfigFile, "rb");
    if (!file) return false;
    text.clear();
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

// A CR or LF in an edit's text would start a new line of the file, and with it
// entries the user never wrote: they are left out.
std::string OneLine(std::string value) {
    value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }),
                value.end());
    return value;
}

// A timeout the file does not give, or gives below the slider's minimum, takes the
// slider's value, and the label shows it: a file that says nothing never arms a
// shorter watchdog than the window shows.
void SettleTimeout(Settings& settings, DialogPort& dialog) {
    const int slider = dialog.GetSliderPos(ctl::kTimeoutSlider);
    if (settings.timeoutSeconds >= slider) return;
    settings.timeoutSeconds = slider;
    dialog.SetItemText(ctl::kTimeoutLabel, std::to_string(slider));
}

// The keys of the frozen-window, watched-file and reset-limit rules and of the
// notifications: each off while
// absent, held in its range when given, and written back only when set.
struct RangedKey {
    const char* key;
    std::int32_t Settings::*field;
    std::int32_t min, max;
    std::int32_t offBelow;  // a value below this turns the rule off
};
constexpr RangedKey kRangedKeys[] = {
    {"AppHungSeconds", &Settings::appHungSeconds, 30, 3600, 1},
    {"ResetLimit", &Settings::resetLimit, 1, 100, 1},
    {"ResetLimitHours", &Settings::resetLimitHours, 1, 720, 1},
};
constexpr std::int32_t kWatchFileSecondsDefault = 300;

std::int32_t Ranged(std::int32_t value, std::int32_t min, std::int32_t max) { return std::min(std::max(value, min), max); }

void LoadWatchKeys(const std::string& text, Settings& settings) {
    std::string value;
    for (const RangedKey& k : kRangedKeys)
        if (FindConfigValue(text, k.key, value)) {
            const std::int32_t n = ConfigNumber(value);
            settings.*k.field = n < k.offBelow ? 0 : Ranged(n, k.min, k.max);
        }
    if (FindConfigValue(text, "WatchFile", value)) settings.watchFile = value;
    settings.watchFileSeconds = kWatchFileSecondsDefault;
    if (FindConfigValue(text, "WatchFileSeconds", value) && !value.empty())
        settings.watchFileSeconds = Ranged(ConfigNumber(value), 30, 86400);
    if (FindConfigValue(text, "NotifyUrl", value)) settings.notifyUrl = value;
    if (FindConfigValue(text, "NotifyFormat", value)) settings.notifyFormat = value;
    if (FindConfigValue(text, "NotifyOnStart", value) && !value.empty()) settings.notifyOnStart = ConfigNumber(value) != 0;
    // Read as a time when the pause is restored, by the clock's time zone.
    if (FindConfigValue(text, "PauseUntil", value)) settings.pauseUntil = OneLine(value);
}

std::string WatchKeysText(const Settings& settings) {
    std::string text;
    const auto entry = [&text](const char* key, const std::string& value) { text += std::string("\r\n") + key + "=" + value + ";"; };
    if (settings.appHungSeconds > 0) entry("AppHungSeconds", std::to_string(settings.appHungSeconds));
    if (!settings.watchFile.empty()) {
        entry("WatchFile", OneLine(settings.watchFile));
        entry("WatchFileSeconds", std::to_string(settings.watchFileSeconds));
    }
    if (settings.resetLimit > 0) {
        entry("ResetLimit", std::to_string(settings.resetLimit));
        if (settings.resetLimitHours > 0) entry("ResetLimitHours", std::to_string(settings.resetLimitHours));
    }
    if (!settings.notifyUrl.empty()) entry("NotifyUrl", OneLine(settings.notifyUrl));
    if (!settings.notifyFormat.empty()) entry("NotifyFormat", OneLine(settings.notifyFormat));
    if (!settings.notifyOnStart) entry("NotifyOnStart", "0");
    // Only while a pause is on: it outlives a restart of Torvik or of the PC.
    if (!settings.pauseUntil.empty()) entry("PauseUntil", OneLine(settings.pauseUntil));
    return text;
}

}  // namespace

bool FindConfigValue(const std::string& text, const char* key, std::string& value) {
    const std::size_t at = EntryOf(text, key);
    if (at == std::string::npos) return false;
    const std::size_t start = at + std::strlen(key) + 1;
    // A value without its ';' is cut off: taking part of it could watch the wrong title.
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) return false;
    // A title may hold ';' ("Line 1; Col 5"): the value runs on to the last ';' of its
    // line, the one before the comment (comments hold no ';'), unless another key's
    // entry starts after a ';' in between: several entries may share a line.
    for (;;) {
        const std::size_t next = text.find_first_of(";\r\n", end + 1);
        if (next == std::string::npos || text[next] != ';' || StartsEntry(text, end + 1)) break;
        end = next;
    }
    value = text.substr(start, end - start);
    return true;
}

std::vector<std::string> ConfigKeys() { return {std::begin(kEntryKeys), std::end(kEntryKeys)}; }

std::int32_t ConfigNumber(const std::string& value) {
    std::size_t i = 0;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    long long magnitude = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        magnitude = magnitude * 10 + (value[i] - '0');
        if (magnitude > 2147483648LL) magnitude = 2147483648LL;  // saturate, then clamp below
    }
    const long long n = negative ? -magnitude : magnitude;
    if (n > 2147483647LL) return 2147483647;
    return static_cast<std::int32_t>(n);
}

std::string InitConfig(Settings& settings, DialogPort& dialog) {
    // Until the file says otherwise the slider stands where its label says (the
    // template's 180), and the timeout with it.
    dialog.SetSliderPos(ctl::kTimeoutSlider, ConfigNumber(dialog.GetItemText(ctl::kTimeoutLabel)));
    settings.timeoutSeconds = dialog.GetSliderPos(ctl::kTimeoutSlider);
    std::string note;
    if (!FileExists(kConfigFile)) {
        // A file that exists, readable or not, is never replaced here.
        if (WriteFileAtomically(kConfigFile, kDefaultConfigText, ReplaceFileAtomically)) LoadConfig(settings, dialog);
    } else if (!LoadConfig(settings, dialog)) {
        settings.configUnread = true;
        note = kConfigNotReadLog;
    }
    SettleTimeout(settings, dialog);
    return note;
}

bool LoadConfig(Settings& settings, DialogPort& dialog) {
    std::string text;
    if (!ReadConfigText(text)) return false;

    std::string value;
    if (FindConfigValue(text, "timeout", value)) {
        settings.timeoutSeconds = ConfigNumber(value);
        dialog.SetSliderPos(ctl::kTimeoutSlider, settings.timeoutSeconds);
        dialog.SetItemText(ctl::kTimeoutLabel, value);
    }
    if (FindConfigValue(text, "TimedRestartDays", value)) {
        settings.restartDays = ConfigNumber(value);
        dialog.SetSliderPos(ctl::kDaysSlider, settings.restartDays);
        dialog.SetItemText(ctl::kDaysLabel, value);
    }
    if (FindConfigValue(text, "HttpName", value)) dialog.SetItemText(ctl::kWebsiteEdit, value);
    if (FindConfigValue(text, "AppName", value)) {
        // Window titles are read up to kTitleLimit bytes: a longer one could never match.
        settings.titleCut = value.size() > kTitleLimit;
        dialog.SetItemText(ctl::kProgramEdit, CutAtCharBoundary(value, kTitleLimit));
    }
    for (const CheckBoxKey& box : kCheckBoxKeys)
        if (FindConfigValue(text, box.key, value)) dialog.SetCheck(box.id, ConfigNumber(value) != 0 ? kCheckedState : 0);
    if (FindConfigValue(text, "net_notlink_times", value))
        settings.netFailCount = static_cast<std::uint8_t>(ConfigNumber(value) & 0xFF);
    if (FindConfigValue(text, "language", value))
        settings.language = static_cast<LanguageIndex>(ConfigNumber(value) & 1);
    if (FindConfigValue(text, "metrics", value)) settings.metricsAddress = value;
    LoadWatchKeys(text, settings);
    return true;
}

std::string ConfigText(const Settings& settings, DialogPort& dialog) {
    std::string text;
    text += "timeout=" + std::to_string(settings.timeoutSeconds) +
            ";//Timeout reset time can only be 10 integers, range 10-1270 seconds";
    text += "\r\nTimedRestartDays=" + std::to_string(settings.restartDays) + ";//Auto restart days";
    text += "\r\nHttpName=" + OneLine(dialog.GetItemText(ctl::kWebsiteEdit)) +
            ";//The linked domain name is not filled to indicate that it is not monitored,for example:" +
            kExampleHost;
    text += "\r\nAppName=" + OneLine(dialog.GetItemText(ctl::kProgramEdit)) +
            ";//Fill in the window title here, No fill means no monitoring";
    for (const CheckBoxKey& box : kCheckBoxKeys)
        text += std::string("\r\n") + box.key + (IsChecked(dialog, box.id) ? "=1;" : "=0;");
    text += "\r\nnet_notlink_times=" + std::to_string(static_cast<unsigned>(settings.netFailCount)) + ";";
    text += "\r\nlogo_display=" + std::to_string(static_cast<unsigned>(OemTable::kContactBlockFlag & 0xFF)) + ";";
    text += "\r\nlanguage=" + std::to_string(static_cast<unsigned>(settings.language)) + ";";
    // Written back only when set, so a file without it stays as it was.
    if (!settings.metricsAddress.empty()) text += "\r\nmetrics=" + settings.metricsAddress + ";";
    text += WatchKeysText(settings);
    // A key written only when set, whose text a title or website holds, gets an
    // empty line of its own: the reader then never takes it from inside that value.
    for (const char* key : kEntryKeys)
        if (text.find(std::string(key) + "=") != std::string::npos && LineEntryOf(text, key) == std::string::npos)
            text += std::string("\r\n") + key + "=;";
    return text;
}

std::string SaveConfig(Settings& settings, DialogPort& dialog, const Pause& pause, const FileReplacer& replace) {
    // The settings of a file that could not be read at start-up are the user's: they
    // are read now, before anything is written over them.
    if (settings.configUnread && FileExists(kConfigFile)) {
        if (LoadConfig(settings, dialog)) {
            SettleTimeout(settings, dialog);
        } else {
            dialog.EnableItem(ctl::kSave, false);
            if (settings.configRefusalLogged) return {};
            settings.configRefusalLogged = true;
            return kConfigNotSavedLog;
        }
    }
    settings.configUnread = false;
    // After a failed save the next one tries once: a slider dragged over a file
    // that stays locked must not stop the window for a second at every step.
    const int tries = pause && !settings.configSaveFailing ? kReplaceTries : 1;
    const FileReplacer retrying = [&](const char* from, const char* to) {
        for (int attempt = 1;; ++attempt) {
            if (replace(from, to)) return true;
            if (attempt == tries) return false;
            pause(kReplacePauseMs);
        }
    };
    const bool saved = WriteFileAtomically(kConfigFile, ConfigText(settings, dialog), retrying);
    dialog.EnableItem(ctl::kSave, !saved);  // the edits are not on the disk yet
    const bool firstFailure = !saved && !settings.configSaveFailing;
    settings.configSaveFailing = !saved;
    return firstFailure ? TextOf(PromptText::ConfigNotSaved, settings.language) : std::string();
}

bool WriteFileAtomically(const char* path, const std::string& text, const FileReplacer& replace) {
    // The process id keeps two programs apart, the count two saves of one program.
    static std::atomic<unsigned long> saves{0};
    const std::string temp = std::string(path) + "." + std::to_string(CurrentProcessId()) + "-" +
                             std::to_string(++saves) + ".new";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    FlushToDisk(file);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(temp.c_str());
        return false;
    }
    if (!replace(temp.c_str(), path)) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace torvik
