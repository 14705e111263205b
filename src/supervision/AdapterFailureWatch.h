// The display-adapter count of each health-check pass. A card's failure code can
// be a moment's state (a driver being replaced, a reset that recovers), so a card
// counts as missing only once the same card has shown a failure code on two
// passes in a row; until then it still counts.
#pragma once

#include <string>
#include <vector>

#include "platform/DisplayDevices.h"

namespace torvik {

class AdapterFailureWatch {
public:
    // The count at start-up, from one look: a card that fails already is left out
    // at once, and stays out while it keeps failing, so a card that caused a reset
    // does not cause the next one.
    int TakeBaseline(DisplayDevices& devices);
    // The number of working hardware adapters for this pass.
    int CountForPass(DisplayDevices& devices);

private:
    // `graceForNewFailures`: a card failing now, but not on the last look, still counts.
    int Look(DisplayDevices& devices, bool graceForNewFailures);
    std::vector<std::string> failingLastPass_;  // identities of the cards with a failure code
};

}  // namespace torvik
