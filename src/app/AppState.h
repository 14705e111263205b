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
    bool configSaveFailing = false;    // the last save did not reach the disk (and has said so)
    std::string metricsAddress;        // "address:port" to serve metrics on; empty: none
    std::int32_t appHungSeconds = 0;   // a window hung this long counts as gone; 0: off
    std::string watchFile;             // a file that must keep changing; empty: none
    std::int32_t watchFileSeconds = 0; // how old it may grow
    std::int32_t resetLimit = 0;       // resets the rules may ask for within the window; 0: no limit
    std::int32_t resetLimitHours = 0;  // the window, in hours
    bool titleCut = false;             // the file's title was longer than a window title is read
    std::string notifyUrl;             // the chat app's web hook; empty: no notifications
    std::string notifyFormat;          // the body's format by name; empty: the URL's host decides
    bool notifyOnStart = true;         // the start message goes out
    std::string pauseUntil;            // a maintenance pause's end as stored (UTC with a Z, or an
                                       // earlier release's local time); empty: none on
};

// What the operator's view counts; nothing here changes what the program does.
struct OperatorCounters {
    std::uint64_t feedsSent = 0;
    long long lastFeedMs = -1;  // monotonic time of the last feed; -1 never
    std::uint64_t resetCommands[kResetCauseCount] = {};
    std::uint64_t healthPasses = 0;
    unsigned adaptersNow = 0;
    int websiteLastResult = -1;  // -1 none yet, 0 unreachable, 1 reachable
    double websiteLastSeconds = 0;
    long long websiteAskedMs = -1;  // when the pass's request went out; -1 none out
    double hungSeconds = 0;         // the watched window, hung as of the last pass
    double fileAgeSeconds = -1;     // the watched file, as of the last look; -1 unknown
    int programLastResult = -1;     // the watched program at the last pass: -1 none yet, 0 missing, 1 running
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
