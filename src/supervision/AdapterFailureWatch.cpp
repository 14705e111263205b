/*
 * Counts working display adapters on each look and remembers which card identities carried a
 * failure code, so a card that newly fails still counts once. Each look replaces that memory with
 * the cards failing now.
 */
#include "supervision/AdapterFailureWatch.h"

#include <algorithm>

#include "supervision/DisplayAdapters.h"

namespace torvik {

int AdapterFailureWatch::TakeBaseline(DisplayDevices& devices) { return Look(devices, false); }

int AdapterFailureWatch::CountForPass(DisplayDevices& devices) { return Look(devices, true); }

int AdapterFailureWatch::Look(DisplayDevices& devices, bool graceForNewFailures) {
    std::vector<std::string> failingNow;
    int count = 0;
    for (const DisplayAdapter& adapter : ReadDisplayAdapters(devices)) {
        if (adapter.failed) failingNow.push_back(adapter.identity);
        const bool failedLastLook =
            std::find(failingLastPass_.begin(), failingLastPass_.end(), adapter.identity) != failingLastPass_.end();
        // A failing card counts only on a pass look whose last look did not see it failing. For
        // example, a card failing on passes 1 and 2 counts on pass 1 but not on pass 2.
        if (adapter.notCountedBecause.empty() || (adapter.failed && graceForNewFailures && !failedLastLook)) ++count;
    }
    failingLastPass_ = std::move(failingNow);
    return count;
}

}  // namespace torvik
