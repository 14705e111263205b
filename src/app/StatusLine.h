// The status line under the title: one text made afresh from the facts of the
// moment, so that no state can hide another's text or bring back a stale one.
#pragma once

#include <string>

#include "base/TextTable.h"
#include "platform/Clock.h"

namespace torvik {

struct StatusFacts {
    bool linked = false;
    std::string searchText;  // the device search's last outcome; empty before the first
    bool limitReached = false;
    bool paused = false;
    LocalTime pauseEnds;  // local time, read while paused
    bool runLogUnwritable = false;
    bool historyUnwritable = false;  // only while a reset limit is set
    LanguageIndex language = kChinese;
};

// Not linked: the search's text. Linked: the reset limit while it holds, else the
// pause while on, else the search's text (the board's version). Then each warning
// that applies, two blanks before each.
std::string ComposeStatusLine(const StatusFacts& facts);

}  // namespace torvik
