// Every entry of config.inf, one row each, in the order the file lists them: the
// reader, the writer and the values of absent keys all follow this table. A new
// setting is one row here (and its field in Settings).
#pragma once

#include <cstdint>
#include <string>

#include "storage/Settings.h"
#include "storage/SettingsControlIds.h"

namespace torvik {

enum class FieldKind {
    Slider,     // a number in a field, shown by a slider and its label (the text as written)
    Number,     // a number in a field, held in [min, max]; below `off` it is 0 (the rule is off)
    Byte,       // the failure count (Settings::netFailCount), the number's low eight bits
    Language,   // Settings::language, the number's lowest bit
    OnUnlessZero,  // a switch that is on until the file says 0; written only when off
    Text,       // text in a field, as read; written on one line
    OneLine,    // text in a field, on one line both ways
    Edit,       // an edit control's text
    Title,      // the watched title's edit: cut where a window title is cut
    Check,      // a check box
    BuildFlag,  // written from the build's own value, never read
};

enum class Written {
    Always,
    WhenSet,  // a number above 0, a text not empty, a switch turned off
};

struct ConfigField {
    const char* key;
    FieldKind kind;
    std::int32_t Settings::*number = nullptr;
    std::string Settings::*text = nullptr;
    bool Settings::*flag = nullptr;
    int control = 0;  // the slider, edit or check box
    int label = 0;    // the slider's label
    std::int32_t min = INT32_MIN, max = INT32_MAX, off = INT32_MIN;
    bool hasAbsent = false;  // without it, a key the file does not give leaves its field as it is
    std::int32_t absent = 0;  // the value of a key absent or empty
    Written written = Written::Always;
    const char* needs = nullptr;  // written only while this other key is written
    const char* comment = "";     // after the ';'
};

namespace field {
constexpr ConfigField Slider(const char* key, std::int32_t Settings::*number, int slider, int label, const char* comment) {
    return {key, FieldKind::Slider, number, nullptr, nullptr, slider, label, INT32_MIN, INT32_MAX, INT32_MIN, false, 0,
            Written::Always, nullptr, comment};
}
constexpr ConfigField Edit(const char* key, FieldKind kind, int edit, const char* comment) {
    return {key, kind, nullptr, nullptr, nullptr, edit, 0, INT32_MIN, INT32_MAX, INT32_MIN, false, 0, Written::Always, nullptr, comment};
}
constexpr ConfigField Check(const char* key, int box) { return Edit(key, FieldKind::Check, box, ""); }
constexpr ConfigField Of(const char* key, FieldKind kind) { return Edit(key, kind, 0, ""); }
// A rule's number: off below `off`, else held in [min, max]; written only when set.
constexpr ConfigField Ranged(const char* key, std::int32_t Settings::*number, std::int32_t min, std::int32_t max,
                             std::int32_t off, const char* needs = nullptr) {
    return {key, FieldKind::Number, number, nullptr, nullptr, 0, 0, min, max, off, false, 0, Written::WhenSet, needs, ""};
}
// A number with a value for the key absent or empty; written with the key it needs.
constexpr ConfigField Defaulted(const char* key, std::int32_t Settings::*number, std::int32_t min, std::int32_t max,
                                std::int32_t absent, const char* needs) {
    return {key, FieldKind::Number, number, nullptr, nullptr, 0, 0, min, max, INT32_MIN, true, absent, Written::Always, needs, ""};
}
constexpr ConfigField Switch(const char* key, bool Settings::*flag) {
    return {key, FieldKind::OnUnlessZero, nullptr, nullptr, flag, 0, 0, INT32_MIN, INT32_MAX, INT32_MIN, false, 0,
            Written::WhenSet, nullptr, ""};
}
constexpr ConfigField Text(const char* key, std::string Settings::*text, FieldKind kind = FieldKind::Text) {
    return {key, kind, nullptr, text, nullptr, 0, 0, INT32_MIN, INT32_MAX, INT32_MIN, false, 0, Written::WhenSet, nullptr, ""};
}
}  // namespace field

inline constexpr ConfigField kConfigFields[] = {
    field::Slider("timeout", &Settings::timeoutSeconds, ctl::kTimeoutSlider, ctl::kTimeoutLabel,
                  "//Timeout reset time can only be 10 integers, range 10-1270 seconds"),
    field::Slider("TimedRestartDays", &Settings::restartDays, ctl::kDaysSlider, ctl::kDaysLabel, "//Auto restart days"),
    field::Edit("HttpName", FieldKind::Edit, ctl::kWebsiteEdit,
                "//The linked domain name is not filled to indicate that it is not monitored,for example:www.example.com"),
    field::Edit("AppName", FieldKind::Title, ctl::kProgramEdit, "//Fill in the window title here, No fill means no monitoring"),
    field::Check("VideoCardMonitor", ctl::kVideoCardCheck),
    field::Check("display_time", ctl::kShowTimeCheck),
    field::Check("display_card_num", ctl::kShowCardsCheck),
    field::Check("sound_switch", ctl::kSoundCheck),
    field::Of("net_notlink_times", FieldKind::Byte),
    field::Of("logo_display", FieldKind::BuildFlag),
    field::Of("language", FieldKind::Language),
    field::Text("metrics", &Settings::metricsAddress),
    field::Ranged("AppHungSeconds", &Settings::appHungSeconds, 30, 3600, 1),
    field::Text("WatchFile", &Settings::watchFile),
    field::Defaulted("WatchFileSeconds", &Settings::watchFileSeconds, 30, 86400, 300, "WatchFile"),
    field::Ranged("ResetLimit", &Settings::resetLimit, 1, 100, 1),
    field::Ranged("ResetLimitHours", &Settings::resetLimitHours, 1, 720, 1, "ResetLimit"),
    field::Text("NotifyUrl", &Settings::notifyUrl),
    field::Text("NotifyFormat", &Settings::notifyFormat),
    field::Switch("NotifyOnStart", &Settings::notifyOnStart),
    field::Text("MinerApi", &Settings::minerApi, FieldKind::OneLine),
    field::Text("MinerApiRequest", &Settings::minerApiRequest, FieldKind::OneLine),
    field::Text("MinerApiPath", &Settings::minerApiPath, FieldKind::OneLine),
    field::Text("MinerApiUnit", &Settings::minerApiUnit, FieldKind::OneLine),
    field::Text("MinerApiToken", &Settings::minerApiToken, FieldKind::OneLine),
    field::Text("MinHashrate", &Settings::minHashrate, FieldKind::OneLine),
    field::Text("MinGpuHashrate", &Settings::minGpuHashrate, FieldKind::OneLine),
    field::Text("MinerRestart", &Settings::minerRestart, FieldKind::OneLine),
    field::Defaulted("HashrateMinutes", &Settings::hashrateMinutes, 2, 120, 10, "MinerApi"),
    field::Defaulted("MinerGraceMinutes", &Settings::minerGraceMinutes, 0, 60, 5, "MinerApi"),
    field::Ranged("SharesMinutes", &Settings::sharesMinutes, 1, 1440, 1, "MinerApi"),
    // Only while a pause is on: it outlives a restart of Torvik or of the PC. Read as
    // a time when the pause is restored, by the clock's time zone.
    field::Text("PauseUntil", &Settings::pauseUntil, FieldKind::OneLine),
};

}  // namespace torvik
