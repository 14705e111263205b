// What the miner rule's judgement asks for: its notes in the log, a reset through the
// door, or the miner's restart command. The restart is held as the door holds a rule's
// reset (a maintenance pause, the session's end) but is not counted toward the reset
// limit: it restarts a program, not the PC.
#include "supervision/AgentTexts.h"
#include "supervision/MinerTexts.h"
#include "supervision/Supervisor.h"

namespace torvik {

void Supervisor::ConfigureMiner() {
    const std::string error = miner_.Configure(settings_);
    if (!error.empty()) events_.AppendLog(error);
}

void Supervisor::ActOnMiner(const MinerJudgement& judgement) {
    const MinerRuleSettings& s = miner_.settings();
    for (const std::string& note : judgement.notes) events_.AppendLog(note);
    for (const std::string& note : judgement.ownerNotes) events_.Notify("miner_api", note);
    switch (judgement.action) {
    case MinerAction::None: return;
    case MinerAction::Reset:
        door_.RequestReset({ResetCause::Miner, judgement.reasonLine, judgement.detail});
        return;
    case MinerAction::RestartMiner: break;
    }
    events_.AppendLog(judgement.reasonLine);
    if (pause_.On() || door_.SessionEnding()) return;  // asked again after another full count
    const std::string& command = s.restartCommand;
    switch (launcher_.Launch(command)) {
    case LaunchOutcome::Started: events_.AppendLog(judgement.restartLine); break;
    case LaunchOutcome::Failed: events_.AppendLog(MinerRestartFailedLine(command, s.language)); break;
    case LaunchOutcome::NoOneLoggedOn: events_.AppendLog(MinerRestartSkippedLine(s.language)); break;
    }
    events_.Notify("miner_restart", judgement.reasonLine);
    // A command that would not start, or had no session to start in, still spends the
    // restart: the next firing resets.
    miner_.RestartRan();
}

}  // namespace torvik
