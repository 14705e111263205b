// The tick's own count of time: the half-second toggle, the running time and the
// start-up's local time, which the status panel shows.
#pragma once

#include <cstdint>

namespace torvik {

struct TickState {
    std::int32_t halfTickToggle = 0;
    std::int32_t uptimeSeconds = 0;
    std::int32_t cycleCounter = 0;
    int bootTime[6] = {0, 0, 0, 0, 0, 0};  // year, month, day, hour, minute, second
    bool bootTimeTaken = false;
};

}  // namespace torvik
