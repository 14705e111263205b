// What config.inf sets, and what became of reading and saving it: one instance per
// process, owned by the main window's state.
#pragma once

#include <cstdint>
#include <string>

#include "base/Language.h"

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
    // The miner rule, as written (read into the API and its minimums by ReadMinerKeys).
    std::string minerApi;              // a preset, preset@host:port, or a URL; empty: the rule is off
    std::string minerApiRequest;       // a tcp:// API's request line
    std::string minerApiPath;          // a URL's path to the hashrate
    std::string minerApiUnit;          // a URL's figures' unit
    std::string minerApiToken;         // the API's access token; never shown, never logged
    std::string minHashrate;           // "<number> <unit>" or "<N>%"
    std::string minGpuHashrate;        // "<number> <unit>"
    std::string minerRestart;          // run once when the rule first fires; empty: it resets at once
    std::int32_t hashrateMinutes = 0;  // how long a figure must stay low
    std::int32_t minerGraceMinutes = 0;  // after the start or the miner's restart, nothing counts
    std::int32_t sharesMinutes = 0;    // the accepted shares must grow within it; 0: not watched
    std::string pauseUntil;            // a maintenance pause's end as stored (UTC with a Z, or an
                                       // earlier release's local time); empty: none on
};

}  // namespace torvik
