// Counting and listing the present display adapters.
#pragma once

#include <string>
#include <vector>

#include "platform/DisplayDevices.h"

namespace torvik {

// One present display-class device and whether the adapter count takes it.
struct DisplayAdapter {
    std::string description;
    std::string notCountedBecause;  // empty for a counted adapter
};

// Every present display-class device, in enumeration order. Software devices
// (Remote Desktop's display adapter, indirect virtual displays) come and go with
// sessions and are not counted; a card whose device reports a problem counts as
// missing, so that a failed card is seen.
std::vector<DisplayAdapter> ReadDisplayAdapters(DisplayDevices& devices);

// The number of working hardware display adapters.
int CountDisplayAdapters(DisplayDevices& devices);

// The adapter list as run-log entries: "GetVideoCardList...", one line
// "N : description" per counted adapter, and one line per device the count leaves
// out, saying why. A list longer than `maxEntryBytes` goes on in further entries,
// so no adapter is left out.
std::vector<std::string> DisplayAdapterListEntries(DisplayDevices& devices, std::size_t maxEntryBytes);

}  // namespace torvik
