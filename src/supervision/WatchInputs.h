// What the rules watch, as the host shows it at this moment: the window hands the
// supervisor one snapshot of its controls per tick (a service would hand its
// settings), so the rules follow what is on screen, saved or not.
#pragma once

#include <string>

namespace torvik {

struct WatchInputs {
    std::string programTitle;        // the watched window's title; empty: no program watched
    std::string websiteHost;         // the watched site; empty: none
    bool adaptersMonitored = false;  // a changed adapter count also logs its own line
    bool showTime = false;           // the board's display shows the time
    bool showAdapterCount = false;   // the board's display shows the adapter count
    bool pickingProgram = false;     // a title is being picked from the list: the program rule waits
};

}  // namespace torvik
