/*
 * Builds the status panel's text from the tick state: the recorded start time, the running time in
 * hours, minutes and seconds, and, only when a restart period in days is set, the days and the
 * time left. The panel ends with the run log's heading.
 */
#include "supervision/StatusPanel.h"

#include <cinttypes>
#include <cstdio>

#include "base/TextTable.h"

namespace torvik {

std::int64_t RemainingSeconds(std::int32_t restartDays, std::int32_t uptimeSeconds) {
    // Widening before multiplying keeps days times 86400 in 64 bits: 30000 days is 2592000000
    // seconds, past the int32 range. The result goes negative once uptime passes the period.
    return static_cast<std::int64_t>(restartDays) * 86400 - uptimeSeconds;
}

std::string BuildStatusPanel(const TickState& tick, std::int32_t restartDays, std::int64_t remainingSeconds,
                             LanguageIndex language) {
    char line[256];
    std::string panel;
    const int* b = tick.bootTime;
    std::snprintf(line, sizeof line, "%s : %4d-%02d-%02d %02d:%02d:%02d\r\n", TextOf(Text::DateOfLastBoot, language),
                  b[0], b[1], b[2], b[3], b[4], b[5]);
    panel += line;
    const std::int32_t up = tick.uptimeSeconds;
    // Hours are not wrapped into days, so 90061 seconds shows as 25 H 01 M 01 S.
    std::snprintf(line, sizeof line, "%s : %02d H %02d M %02d S\r\n", TextOf(Text::TotalRunningTime, language),
                  up / 3600, (up / 60) % 60, up % 60);
    panel += line;
    if (restartDays > 0) {
        const std::int64_t r = remainingSeconds;
        // PRId64 gives the right format for the 64-bit remainder's fields.
        std::snprintf(line, sizeof line, "%s : %02d days , %s : %02" PRId64 " H %02" PRId64 " M %02" PRId64 " S\r\n",
                      TextOf(Text::ScheduledRestart, language), restartDays, TextOf(Text::RemainingTime, language),
                      r / 3600, (r / 60) % 60, r % 60);
        panel += line;
    }
    panel += TextOf(Text::RunLogHeading, language);
    return panel;
}

}  // namespace torvik
