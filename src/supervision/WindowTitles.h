// Titles of the top-level windows, as the program-window probe compares them.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/WindowList.h"

namespace torvik {

constexpr std::size_t kNotRunningNameLimit = 237;  // bytes of the name in the not-running line

// Every top-level window whose style has the visible bit (minimised ones included),
// and every hidden one the system reports hung: when a hung window gets the user's
// input, Windows hides it and shows a ghost window in its place, and the program is
// still there. The ghost itself is never taken for a window of the program. In the
// system's order, each title cut to its first 127 bytes at a character boundary. There
// is no limit on the number of windows; a window that closed before its title could be
// read is left out. Stops early, with what it has, once `stop` is set. `hung`, when
// given, gets one entry per title: whether the system reports that window hung.
std::vector<std::string> ScanWindowTitles(WindowList& windows, const std::atomic<bool>* stop = nullptr,
                                          std::vector<bool>* hung = nullptr);

// The probe's rule: some title equals `appName`, byte for byte.
bool ProgramIsAmong(const std::string& appName, const std::vector<std::string>& titles);
// Some window has the title and every window that has it is hung.
bool ProgramIsHung(const std::string& appName, const std::vector<std::string>& titles, const std::vector<bool>& hung);

}  // namespace torvik
