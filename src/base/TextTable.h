// The window's short texts in English and Chinese (GBK), picked by LanguageIndex.
#pragma once

#include "base/Language.h"

namespace torvik {

enum class Text : int {
    Linked = 0,
    LinkError,
    TimeoutCaption,
    DaysCaption,
    WebsiteCaption,
    ProgramCaption,
    VideoCardCaption,
    DateOfLastBoot,
    TotalRunningTime,
    ScheduledRestart,
    RemainingTime,
    RunLogHeading,
    ResetTimesLastTime,
    VideoCardNumber,
    Help,
    WiringDiagram,
    ProcessList,
    ResetNow,
    SaveConfig,
    DisplaySetup,
    DisplayNumberSetup,
    DisplayTime,
    DisplayCards,
    SoundSwitch,
    Count
};

// The text of an entry in the given language (any odd index counts as Chinese).
const char* TextOf(Text entry, LanguageIndex language);

}  // namespace torvik
