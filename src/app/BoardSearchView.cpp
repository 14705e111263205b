/*
 * Turns the device search's results into window text: the status line once a search has ended and
 * the log line of a board's reset count, both in the chosen language, next to the list of display
 * controls.
 */
#include "app/BoardSearchView.h"

#include <cstdio>

#include "base/TextTable.h"
#include "ui/ControlIds.h"

namespace torvik {

const int kDisplayGroup[11] = {ctl::kDeviceNumberCaption, ctl::kDeviceNumberEdit, ctl::kSetDeviceNumber,
                               ctl::kDisplayGroup,        ctl::kDisplayHelp,      ctl::kShowTimeCaption,
                               ctl::kShowCardsCaption,    ctl::kShowTimeCheck,    ctl::kShowCardsCheck,
                               ctl::kSoundCaption,        ctl::kSoundCheck};

std::string SearchOutcomeText(const SearchOutcome& outcome, LanguageIndex language) {
    if (!outcome.ended) return "";
    if (!outcome.linked) return TextOf(Text::LinkError, language);
    char text[128];
    // The version code is printed as four uppercase hex digits after "3.", so a code of 0x12 gives
    // "Ver:3.0012".
    std::snprintf(text, sizeof text, "%s Ver:3.%04X", TextOf(Text::Linked, language), outcome.versionCode);
    return text;
}

std::string ResetCountLine(int count, LanguageIndex language) {
    if (count < 1 || count > 5) return "";
    char line[128];
    std::snprintf(line, sizeof line, "%s %d", TextOf(Text::ResetTimesLastTime, language), count);
    return line;
}

}  // namespace torvik
