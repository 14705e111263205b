// The state shared by the main window's handlers: one instance per process,
// owned by the main window object, so every test starts from a fresh one.
#pragma once

#include <cstdint>

#include "base/TextTable.h"
#include "device/LinkState.h"
#include "storage/Settings.h"
#include "supervision/Metrics.h"
#include "supervision/OperatorCounters.h"
#include "supervision/TickState.h"

namespace torvik {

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
