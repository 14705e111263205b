// The figures Torvik serves for a monitoring system, and their text in the
// Prometheus exposition format. The user-interface thread fills a snapshot once a
// second; the server thread only ever sends the last text it was given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ResetCause.h"

namespace torvik {

struct MetricsSnapshot {
    std::string version;
    bool boardLinked = false;
    std::string transport;             // "serial" or "hid"; empty before the first link
    std::string port;                  // "COM4", or "HID"
    unsigned firmwareVersion = 0;      // the version code of a serial board; 0 for HID
    int boardResetCount = -1;          // the board's own count read when it was found; -1 unknown
    std::uint64_t feedsSent = 0;
    double secondsSinceLastFeed = -1;  // -1: never fed
    std::uint64_t resetCommands[kResetCauseCount] = {};  // by cause; the scheduled restart stays 0
    bool restartScheduled = false;
    long long restartSecondsRemaining = 0;
    unsigned websiteFailures = 0;
    int websiteLastResult = -1;        // -1 none yet, 0 unreachable, 1 reachable
    double websiteLastDurationSeconds = 0;
    unsigned adaptersAtStart = 0;
    unsigned adaptersNow = 0;
    long long runningSeconds = 0;
    std::uint64_t healthPasses = 0;
    double watchedWindowHungSeconds = 0;  // 0 while the watched window answers
    double watchedFileAgeSeconds = -1;    // -1: no file watched, or its time unknown
    double watchedFileLookAgeSeconds = -1;  // since a look at the file last returned; -1: no file watched
    int resetsInWindow = 0;               // counted resets within the limit's window
    bool resetLimitReached = false;
    bool runLogWritable = true;        // the last line reached RunLog.txt
    bool resetHistoryWritable = true;  // ResetHistory.txt could be written at the last try
    std::uint64_t notificationsSent = 0;
    std::uint64_t notificationsFailed = 0;   // failed attempts
    std::uint64_t notificationsDropped = 0;  // messages given up or pushed out of a full queue
    // The miner rule's figures, only while it is on.
    bool minerWatched = false;
    bool minerApiUp = false;                // the last look gave figures
    bool minerApiRefused = false;           // the last look was a refusal (a 401, 403, or no figures before the first)
    int minerApiStatus = 0;                 // the last answer's HTTP status; 0: none
    double minerHashrate = -1;              // H/s, the last reading; -1: none
    std::vector<double> minerGpuHashrates;  // H/s per GPU; -1 where the answer gave none
    double minerAcceptedShares = -1;        // -1: none
    double minerLowSeconds = 0;             // how long a hashrate has been counted low
    bool paused = false;               // a maintenance pause holds the rules
    long long pauseRemainingSeconds = 0;
};

std::string RenderMetrics(const MetricsSnapshot& s);

// "address:port" of the metrics key; false when either part is unusable.
bool ParseMetricsAddress(const std::string& value, std::string& address, int& port);

}  // namespace torvik
