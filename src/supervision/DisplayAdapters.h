// Counting and listing the present display adapters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DisplayDevices.h"

namespace torvik {

// One present display-class device and whether the adapter count takes it.
struct DisplayAdapter {
    std::string description;
    std::string identity;           // the instance ID; "#<index>" when it cannot be read
    std::uint32_t problemCode = 0;  // Device Manager's code; 0 for none
    bool failed = false;            // a card with a failure code
    std::string notCountedBecause;  // empty for a counted adapter
};

// True for the Device Manager codes of a card that does not work: its driver
// failed to install, load or start, or stopped it. A card disabled by the user,
// waiting for a restart after a driver install, being removed or being reset
// has a code too, but nothing has failed.
bool IsFailureCode(std::uint32_t problemCode);

// Every present display-class device, in enumeration order. Software devices
// (Remote Desktop's display adapter, indirect virtual displays) come and go with
// sessions and are not counted; a card whose device reports a failure code counts
// as missing, so that a failed card is seen.
std::vector<DisplayAdapter> ReadDisplayAdapters(DisplayDevices& devices);

// The number of working hardware display adapters, from one look.
int CountDisplayAdapters(DisplayDevices& devices);

// The adapter list as run-log entries: "GetVideoCardList...", one line
// "N : description" per counted adapter (with its problem code, if it has one),
// and one line per device the count leaves out, saying why. A list longer than
// `maxEntryBytes` goes on in further entries, so no adapter is left out.
std::vector<std::string> DisplayAdapterListEntries(DisplayDevices& devices, std::size_t maxEntryBytes);

}  // namespace torvik
