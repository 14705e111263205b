#include "storage/ConfigFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/GbkText.h"
#include "device/OemTable.h"
#include "platform/FileReplace.h"
#include "platform/WindowList.h"
#include "storage/ConfigFields.h"
#include "storage/DurableFile.h"
#include "storage/SettingsControlIds.h"

namespace torvik {

const char kDefaultConfigText[] =
    "timeout=180;\r\nTimedRestartDays=7;\r\nAppName=;\r\nVideoCardMonitor=0;\r\ndisplay_time=1;\r\n"
    "display_card_num=1;\r\nsound_switch=1;\r\nnet_notlink_times=0;\r\nlogo_display=1;\r\nlanguage=0;\r\n\t\t\t";

namespace {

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
    for (const ConfigField& field : kConfigFields)
        if (KeyAt(text, at, field.key) && EntryOf(text, field.key) == at) return true;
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

std::int32_t Ranged(std::int32_t value, std::int32_t min, std::int32_t max) { return std::min(std::max(value, min), max); }

// One entry into its field or control; a key the file does not give leaves them as
// they are, unless its row has a value for it.
void ReadField(const ConfigField& f, const std::string& text, Settings& settings, DialogPort& dialog) {
    std::string value;
    const bool given = FindConfigValue(text, f.key, value);
    if (f.hasAbsent && (!given || value.empty())) {
        settings.*f.number = f.absent;
        return;
    }
    if (!given) return;
    const std::int32_t n = ConfigNumber(value);
    switch (f.kind) {
    case FieldKind::Slider:
        settings.*f.number = n;
        dialog.SetSliderPos(f.control, n);
        dialog.SetItemText(f.label, value);
        break;
    case FieldKind::Number: settings.*f.number = n < f.off ? 0 : Ranged(n, f.min, f.max); break;
    case FieldKind::Byte: settings.netFailCount = static_cast<std::uint8_t>(n & 0xFF); break;
    case FieldKind::Language: settings.language = static_cast<LanguageIndex>(n & 1); break;
    case FieldKind::OnUnlessZero:
        if (!value.empty()) settings.*f.flag = n != 0;
        break;
    case FieldKind::Text: settings.*f.text = value; break;
    case FieldKind::OneLine: settings.*f.text = OneLine(value); break;
    case FieldKind::Edit: dialog.SetItemText(f.control, value); break;
    case FieldKind::Title:
        // Window titles are read up to kTitleLimit bytes: a longer one could never match.
        settings.titleCut = value.size() > kTitleLimit;
        dialog.SetItemText(f.control, CutAtCharBoundary(value, kTitleLimit));
        break;
    case FieldKind::Check: dialog.SetCheck(f.control, n != 0 ? kCheckedState : 0); break;
    case FieldKind::BuildFlag: break;
    }
}

// The entry's value as written: a CR or LF never reaches the file.
std::string FieldText(const ConfigField& f, const Settings& settings, DialogPort& dialog) {
    switch (f.kind) {
    case FieldKind::Slider:
    case FieldKind::Number: return std::to_string(settings.*f.number);
    case FieldKind::Byte: return std::to_string(static_cast<unsigned>(settings.netFailCount));
    case FieldKind::Language: return std::to_string(static_cast<unsigned>(settings.language));
    case FieldKind::OnUnlessZero: return settings.*f.flag ? "1" : "0";
    case FieldKind::Text:
    case FieldKind::OneLine: return OneLine(settings.*f.text);
    case FieldKind::Edit:
    case FieldKind::Title: return OneLine(dialog.GetItemText(f.control));
    case FieldKind::Check: return IsChecked(dialog, f.control) ? "1" : "0";
    case FieldKind::BuildFlag: return std::to_string(static_cast<unsigned>(OemTable::kContactBlockFlag & 0xFF));
    }
    return {};
}

bool IsSet(const ConfigField& f, const Settings& settings, DialogPort& dialog) {
    switch (f.kind) {
    case FieldKind::Slider:
    case FieldKind::Number: return settings.*f.number > 0;
    case FieldKind::OnUnlessZero: return !(settings.*f.flag);
    // A text counts as set by what would be written: a value of line breaks alone
    // is written as nothing, and read back as no value at all.
    case FieldKind::Text:
    case FieldKind::OneLine:
    case FieldKind::Edit:
    case FieldKind::Title: return !FieldText(f, settings, dialog).empty();
    case FieldKind::Check: return IsChecked(dialog, f.control);
    case FieldKind::Byte:
    case FieldKind::Language:
    case FieldKind::BuildFlag: return true;
    }
    return true;
}

const ConfigField* FieldNamed(const char* key) {
    for (const ConfigField& f : kConfigFields)
        if (std::strcmp(f.key, key) == 0) return &f;
    return nullptr;
}

// Keys written only when set keep a file without them as it was.
bool IsWritten(const ConfigField& f, const Settings& settings, DialogPort& dialog) {
    if (f.written == Written::WhenSet && !IsSet(f, settings, dialog)) return false;
    const ConfigField* needed = f.needs ? FieldNamed(f.needs) : nullptr;
    return !needed || IsWritten(*needed, settings, dialog);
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

std::vector<std::string> ConfigKeys() {
    std::vector<std::string> keys;
    for (const ConfigField& field : kConfigFields) keys.emplace_back(field.key);
    return keys;
}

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

    for (const ConfigField& field : kConfigFields) ReadField(field, text, settings, dialog);
    return true;
}

std::string ConfigText(const Settings& settings, DialogPort& dialog) {
    std::string text;
    for (const ConfigField& field : kConfigFields) {
        if (!IsWritten(field, settings, dialog)) continue;
        if (!text.empty()) text += "\r\n";
        text += std::string(field.key) + "=" + FieldText(field, settings, dialog) + ";" + field.comment;
    }
    // A key written only when set, whose text a title or website holds, gets an
    // empty line of its own: the reader then never takes it from inside that value.
    for (const ConfigField& field : kConfigFields)
        if (text.find(std::string(field.key) + "=") != std::string::npos && LineEntryOf(text, field.key) == std::string::npos)
            text += std::string("\r\n") + field.key + "=;";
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
    return firstFailure ? ConfigNotSavedText(settings.language) : std::string();
}

const char* ConfigNotSavedText(LanguageIndex language) {
    return IsChinese(language) ? "config.inf 无法保存!" : "config.inf could not be saved!";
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
