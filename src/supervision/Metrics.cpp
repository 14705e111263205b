/*
 * Renders a MetricsSnapshot as Prometheus text exposition, and parses the address the metrics
 * server listens on. RenderMetrics writes each metric through Exposition, which appends HELP and
 * TYPE lines for each family and one line for each sample. Optional figures are left out when
 * their snapshot field is negative, when a flag is off or when a text is empty. Numbers pass
 * through Number and label values through Label, so the output keeps to the text format.
 * ParseMetricsAddress takes only a dotted-decimal IPv4 address whose first octet is below 224,
 * with a port from 1 to 65535.
 */
#include "supervision/Metrics.h"

#include <cstdio>

#include "supervision/DottedDecimal.h"

namespace torvik {
namespace {

// The labels are read by index alongside resetCommands, so their order must match the order in
// which causes are counted there; the static_assert checks only the count, not the order.
const char* const kCauseLabels[] = {"program", "adapters", "adapters_monitored", "website",
                                    "reset_now", "hung",    "file",    "command",
                                    "miner"};
static_assert(sizeof kCauseLabels / sizeof kCauseLabels[0] == kBoardResetCauseCount,
              "every cause that reaches the board needs its label");

// Durations to the millisecond, counts whole: "0.491", "30", never "0.49099999999999999".
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string number = text;
    // Trailing zeros go, then a bare point: "30.000" becomes "30" and "0.500" becomes "0.5". For a
    // finite value %.3f always prints a point, so the erase never reaches the zeros of the whole
    // part.
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
    // -0.0004 prints as "-0.000", which trims to "-0" and is then shown as "0".
    return number == "-0" ? "0" : number;
}

// Appends the exposition text in call order: Family has to come before its samples. A family with
// several samples (build info, reset commands, GPU hashrates) gets one Family call and then one
// Sample per value.
class Exposition {
public:
    void Family(const char* name, const char* type, const char* help) {
        text_ += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
    }
    void Sample(const char* name, const std::string& labels, double value) {
        text_ += std::string(name) + (labels.empty() ? "" : "{" + labels + "}") + " " + Number(value) + "\n";
    }
    void One(const char* name, const char* type, const char* help, double value) {
        Family(name, type, help);
        Sample(name, "", value);
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Label values are our own texts, but a port name may hold anything the system reports.
std::string Label(const char* name, const std::string& value) {
    std::string escaped;
    for (char c : value) {
        // A backslash or a double quote gets a backslash before it, and a newline becomes \n, as
        // quoted label values in the text format require.
        if (c == '\\' || c == '"') escaped += '\\';
        if (c == '\n') {
            escaped += "\\n";
            continue;
        }
        escaped += c;
    }
    return std::string(name) + "=\"" + escaped + "\"";
}

}  // namespace

std::string RenderMetrics(const MetricsSnapshot& s) {
    Exposition e;
    e.Family("torvik_build_info", "gauge", "Torvik's version.");
    // The version rides as a label on a constant 1, the usual form of an info metric.
    e.Sample("torvik_build_info", Label("version", s.version), 1);
    e.One("torvik_board_linked", "gauge", "1 while a watchdog board is linked.", s.boardLinked ? 1 : 0);
    // Left out until a transport is known; the port label is escaped as well, since it holds a
    // name the system reports.
    if (!s.transport.empty()) {
        e.Family("torvik_board_link_info", "gauge", "How the board was last reached.");
        e.Sample("torvik_board_link_info", Label("transport", s.transport) + "," + Label("port", s.port), 1);
    }
    e.One("torvik_board_firmware_version", "gauge", "Firmware version code of the linked serial board.",
          s.firmwareVersion);
    // Written only when the snapshot holds a count of 0 or more.
    if (s.boardResetCount >= 0)
        e.One("torvik_board_reported_resets", "gauge", "Reset count the board reported when it was found.",
              s.boardResetCount);
    e.One("torvik_feeds_total", "counter", "Feeds sent to the board.", static_cast<double>(s.feedsSent));
    if (s.secondsSinceLastFeed >= 0)
        e.One("torvik_last_feed_age_seconds", "gauge", "Seconds since the last feed.", s.secondsSinceLastFeed);
    e.Family("torvik_reset_commands_total", "counter", "Reset commands sent to the board, by reason.");
    // One sample per cause, in kCauseLabels order, with causes still at zero included, so every
    // series is there from the first render.
    for (int i = 0; i < kBoardResetCauseCount; ++i)
        e.Sample("torvik_reset_commands_total", Label("reason", kCauseLabels[i]),
                 static_cast<double>(s.resetCommands[i]));
    e.One("torvik_scheduled_restart_enabled", "gauge", "1 when a scheduled restart is set.", s.restartScheduled);
    // The remaining time is written only while a restart is set.
    if (s.restartScheduled)
        e.One("torvik_scheduled_restart_remaining_seconds", "gauge", "Running time left before the scheduled restart.",
              static_cast<double>(s.restartSecondsRemaining));
    e.One("torvik_website_consecutive_failures", "gauge", "Website probes failed in a row.", s.websiteFailures);
    // Both probe figures are written only once a result of 0 or 1 is held; a negative value means
    // no probe has been noted yet.
    if (s.websiteLastResult >= 0) {
        e.One("torvik_website_last_probe_success", "gauge", "1 when the last website probe got an answer.",
              s.websiteLastResult);
        e.One("torvik_website_last_probe_duration_seconds", "gauge", "How long the last website probe took.",
              s.websiteLastDurationSeconds);
    }
    e.One("torvik_display_adapters_at_start", "gauge", "Display adapters counted at start.", s.adaptersAtStart);
    e.One("torvik_display_adapters", "gauge", "Display adapters counted by the last health check.", s.adaptersNow);
    e.One("torvik_running_seconds", "gauge", "Torvik's own running time.", static_cast<double>(s.runningSeconds));
    e.One("torvik_health_check_passes_total", "counter", "Health-check passes run.",
          static_cast<double>(s.healthPasses));
    e.One("torvik_watched_window_hung_seconds", "gauge", "Seconds the watched window has been reported hung.",
          s.watchedWindowHungSeconds);
    if (s.watchedFileAgeSeconds >= 0)
        e.One("torvik_watched_file_age_seconds", "gauge", "Seconds since the watched file last changed.",
              s.watchedFileAgeSeconds);
    if (s.watchedFileLookAgeSeconds >= 0)
        e.One("torvik_watched_file_last_look_age_seconds", "gauge",
              "Seconds since a look at the watched file last returned.", s.watchedFileLookAgeSeconds);
    e.One("torvik_resets_in_window", "gauge", "Resets the rules asked for within the reset limit's window.",
          s.resetsInWindow);
    e.One("torvik_reset_limit_reached", "gauge", "1 while the reset limit keeps the rules from resetting.",
          s.resetLimitReached ? 1 : 0);
    // Every miner figure below is written only while a miner is watched.
    if (s.minerWatched) {
        e.One("torvik_miner_api_up", "gauge", "1 when the last look at the miner's API gave its figures.",
              s.minerApiUp ? 1 : 0);
        e.One("torvik_miner_api_refused", "gauge",
              "1 when the miner's API refused the last look (401 or 403, or no figures before the first).",
              s.minerApiRefused ? 1 : 0);
        e.One("torvik_miner_api_status", "gauge", "The HTTP status of the API's last answer; 0 when none came.",
              s.minerApiStatus);
        if (s.minerHashrate >= 0)
            e.One("torvik_miner_hashrate", "gauge", "The miner's total hashrate in H/s, as last read.",
                  s.minerHashrate);
        // The GPU family header is written just before its first usable sample, so a list of
        // negative entries adds no family at all. The gpu label keeps the list index, so skipped
        // GPUs leave gaps in the numbering.
        bool anyGpu = false;
        for (std::size_t i = 0; i < s.minerGpuHashrates.size(); ++i) {
            if (s.minerGpuHashrates[i] < 0) continue;
            if (!anyGpu) e.Family("torvik_miner_gpu_hashrate", "gauge", "Each GPU's hashrate in H/s, as last read.");
            anyGpu = true;
            e.Sample("torvik_miner_gpu_hashrate", Label("gpu", std::to_string(i)), s.minerGpuHashrates[i]);
        }
        if (s.minerAcceptedShares >= 0)
            e.One("torvik_miner_accepted_shares", "gauge", "Shares the pool accepted, as the miner counts them.",
                  s.minerAcceptedShares);
        e.One("torvik_miner_low_seconds", "gauge", "Seconds the hashrate or a GPU's has been counted low.",
              s.minerLowSeconds);
    }
    e.One("torvik_paused", "gauge", "1 while a maintenance pause holds the watch rules.", s.paused ? 1 : 0);
    e.One("torvik_pause_remaining_seconds", "gauge", "Seconds left of the maintenance pause.",
          static_cast<double>(s.pauseRemainingSeconds));
    e.One("torvik_runlog_writable", "gauge", "1 while lines reach RunLog.txt.", s.runLogWritable ? 1 : 0);
    e.One("torvik_reset_history_writable", "gauge", "1 while ResetHistory.txt can be written.",
          s.resetHistoryWritable ? 1 : 0);
    e.One("torvik_notifications_sent_total", "counter", "Notifications the chat app's server took.",
          static_cast<double>(s.notificationsSent));
    e.One("torvik_notifications_failed_total", "counter", "Notification attempts that failed.",
          static_cast<double>(s.notificationsFailed));
    e.One("torvik_notifications_dropped_total", "counter", "Notifications given up or pushed out of a full queue.",
          static_cast<double>(s.notificationsDropped));
    return e.text();
}

bool ParseMetricsAddress(const std::string& value, std::string& address, int& port) {
    const std::size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == value.size()) return false;
    address = value.substr(0, colon);
    // Plain dotted decimal only: the server never resolves names. No local interface
    // has a multicast, reserved or broadcast address (224 and up); 0.0.0.0 means all of them.
    unsigned char octets[4];
    if (!ParseDottedDecimal(address, octets) || octets[0] >= 224) return false;
    long number = 0;
    // Only digits are taken, and the check after each one stops a long run at 65536 before it can
    // overflow long; "+80" and "80 " fail.
    for (std::size_t i = colon + 1; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return false;
        number = number * 10 + (value[i] - '0');
        if (number > 65535) return false;
    }
    // Leading zeros are accepted ("0080" gives 80), but a port of 0 fails.
    if (number < 1) return false;
    port = static_cast<int>(number);
    return true;
}

}  // namespace torvik
