// What the window makes of the device search's steps: the status line's text of its
// outcome, the log line of the board's reset count, and the display controls a board
// with a display enables.
#pragma once

#include <string>

#include "base/Language.h"
#include "device/DeviceSearch.h"

namespace torvik {

// The controls only boards with a display can use, in the order they are switched.
extern const int kDisplayGroup[11];

// "WatchDog linked! Ver:3.XXXX" or "WatchDog error!"; empty before the first search ends.
std::string SearchOutcomeText(const SearchOutcome& outcome, LanguageIndex language);
// The board's count of its resets, logged from 1 to 5 only; empty for any other count.
std::string ResetCountLine(int count, LanguageIndex language);

}  // namespace torvik
