// The state shared by the main window's handlers: one instance per process,
// owned by the main window object, so every test starts from a fresh one.
#pragma once

#include <cstdint>
#include <string>

#include "app/TextTable.h"
#include "device/LinkState.h"
#include "supervision/Metrics.h"

namespace torvik {

struct Settings {
    std::int32_t timeoutSeconds = 0;
    std::int32_t restartDays = 0;
    std::uint8_t netFailCount = 0;
    LanguageIndex language = kChinese;  // until the settings file says otherwise
    bool configUnread = false;         // config.inf existed at start-up but could not be read
    bool configRefusalLogged = false;  // a save refused for it has said so (once, not per slider step)
    std::string metricsAddress;        // "address:port" to serve metrics on; empty: none
    bool titleCut = false;             // the file's title was longer than a window title is read
};

// What the operator's view counts; nothing here changes what the program does.
struct OperatorCounters {
    std::uint64_t feedsSent = 0;
    long long lastFeedMs = -1;  // monotonic time of the last feed; -1 never
    std::uint64_t resetCommands[static_cast<int>(ResetCause::Count)] = {};
    std::uint64_t healthPasses = 0;
    unsigned adaptersNow = 0;
    int websiteLastResult = -1;  // -1 none yet, 0 unreachable, 1 reachable
    double websiteLastSeconds = 0;
    long long websiteAskedMs = -1;  // when the pass's request went out; -1 none out
};

struct TickState {
    std::int32_t halfTickToggle = 0;
    std::int32_t uptimeSeconds = 0;
    std::int32_t cycleCounter = 0;
    int bootTime[6] = {0, 0, 0, 0, 0, 0};  // year, month, day, hour, minute, second
    bool bootTimeTaken = false;
};

struct AppState {
    Settings settings;
    TickState tick;
    LinkState link;
    std::uint8_t baselineAdapterCount = 0;
    bool paneExpanded = false;   // the side pane was opened by a help button
    bool pickingProgram = false; // from Add until a title is picked
    OperatorCounters counters;
};

}  // namespace torvik
