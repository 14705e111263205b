// A process on fakes whose HID board is linked from the start, stepped from one
// health-check pass to the next with whatever each pass asked for applied.
#pragma once

#include <string>

#include "FakeBoard.h"
#include "FakeProcess.h"
#include "storage/ConfigFile.h"
#include "ui/ControlIds.h"

namespace torvik::testing {

struct LinkedProcess : FakeProcess {
    FakeBoard board{clock};
    // `config` becomes config.inf unless it is empty; `folder` as FakeProcess takes it.
    explicit LinkedProcess(const std::string& config, const std::string& folder = "") : FakeProcess(folder) {
        if (!config.empty()) ScratchFolder::Write(kConfigFile, config);
        board.OnHid(hid.Board());
        Start();
        dialog.Click(ctl::kFind);
    }
    std::size_t Resets() const { return board.Count(boardsim::RecordKind::ResetNow); }
    // A health-check pass `seconds` after the last one, with everything it asked for applied.
    void PassAfter(int seconds) {
        clock.ms += seconds * 1000LL;
        fileTimes.Advance(seconds);
        PassNow();
        SettleWorkers();
    }
};

}  // namespace torvik::testing
