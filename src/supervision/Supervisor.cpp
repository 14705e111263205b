// The heartbeat: every 500 ms the answers of the workers and the scheduled restart;
// every second tick a one-second step that feeds the board, counts running time,
// paces the display frames and the health checks, and asks for a search while no
// board is linked.
#include "supervision/Supervisor.h"

#include "supervision/StatusPanel.h"
#include "supervision/SystemRestart.h"
#include "supervision/WatchTexts.h"

namespace torvik {
namespace {

constexpr std::int32_t kLongestTimeoutSeconds = 1270;  // feed byte 127

}  // namespace

Supervisor::Supervisor(SupervisorPorts ports, SupervisedState state, SupervisorEvents& events)
    : clock_(ports.clock),
      board_(ports.board),
      displayDevices_(ports.displayDevices),
      shutdown_(ports.shutdown),
      launcher_(ports.launcher),
      settings_(state.settings),
      tick_(state.tick),
      link_(state.link),
      counters_(state.counters),
      adaptersAtStart_(state.adaptersAtStart),
      events_(events),
      door_(ports.board, state.link, events, ports.clock, state.counters, state.settings),
      sleepGuard_(ports.power),
      websiteRule_(state.settings.netFailCount),
      programTitles_(ports.programTitles),
      website_(ports.http, ports.clock),
      fileLook_(ports.fileTimes, ports.clock),
      miner_(ports.minerApi, ports.clock) {
    door_.FollowPause(&pause_);
}

void Supervisor::TakeAdapterBaseline() {
    adaptersAtStart_ = static_cast<std::uint8_t>(adapterWatch_.TakeBaseline(displayDevices_) & 0xFF);
}

// Before anything saves config.inf: a website count a reset undid is taken back.
void Supervisor::Begin(const LastRun& previousRun) {
    if (websiteRule_.Recover(previousRun, door_.LastRecord())) events_.SaveSettings();
    fileRule_.Started(clock_.MonotonicMs());
}

// Once the owner's chat app can be told too.
void Supervisor::Announce() {
    door_.SayHistoryState();
    ConfigureMiner();
    WatchResetLimit();
    counters_.adaptersNow = adaptersAtStart_;
}

bool Supervisor::Tick() {
    const std::int64_t remaining = RemainingSeconds(settings_.restartDays, tick_.uptimeSeconds);
    // Ticks go on inside a failure box of the restart; they feed but open no second box.
    // A maintenance pause holds the restart; it comes once the pause ends.
    if (settings_.restartDays > 0 && remaining < 10 && !restartBoxOpen_ && !pause_.On()) {
        events_.AppendLog("System timing reboot!");
        restartBoxOpen_ = true;
        RebootSystem(shutdown_, [this](bool hold) {
            if (hold) door_.RecordScheduledRestart();  // the request follows at once
            HoldBoardThroughSessionEnd(hold);
        });
        restartBoxOpen_ = false;
    }
    if (++tick_.halfTickToggle < 2) return false;
    tick_.halfTickToggle = 0;
    OneSecondStep();
    return true;
}

void Supervisor::OneSecondStep() {
    // Before the feed, which then carries the setting again.
    if (door_.EndHoldTheSessionOutlived()) events_.AppendLog(SessionDidNotEndLine(settings_.language));
    if (link_.connected) {
        if (board_.SendCommand(CurrentFeedByte())) {  // a send that did not reach the board fed nothing
            ++counters_.feedsSent;
            counters_.lastFeedMs = clock_.MonotonicMs();
        }
        WatchLinkEvents();  // before a search in this step can find the board again
    }
    ++tick_.uptimeSeconds;
    ++tick_.cycleCounter;
    if (tick_.cycleCounter % 10 == 9 && inputs_.showTime) SendTimeDisplay();
    if (tick_.cycleCounter % 10 == 7 && inputs_.showAdapterCount) board_.SendAdapterCountDisplay(adaptersAtStart_);
    WatchPause();  // before the pass, which a pause that just ended no longer holds
    if (tick_.cycleCounter % 20 == 19 && !door_.SessionEnding()) RunPass();
    if (!door_.SessionEnding())
        if (const auto judgement = miner_.EverySecond()) ActOnMiner(*judgement);
    if (!link_.connected) events_.SearchForBoard();  // read afresh: a send above may have lost the board
    sleepGuard_.Follow(link_.connected);
    WatchLinkEvents();
    WatchResetLimit();
}

void Supervisor::SendTimeDisplay() {
    const LocalTime now = clock_.Now();
    board_.SendTimeDisplay(now.hour, now.minute);
}

// The end of the Windows session: a user's restart, an update's, or the scheduled
// restart. Windows may end the program at any moment after it has asked; the
// board then hears nothing more, and with the configured timeout it could reset
// the PC while Windows installs updates on the way down. So the board is given its
// longest timeout first, and kept at it; a PC that hangs in shutdown is still
// reset, later. The rules send no reset meanwhile: the PC is restarting anyway,
// and the programs and network they watch are going away with the session.
// The hold ends by itself when the program is still running 10 minutes after it
// began: a Restart Manager query to close (ENDSESSION_CLOSEAPP) that the program
// outlives, or a restart taken and then cancelled, would otherwise leave every
// rule off for good, with nothing said.
void Supervisor::HoldBoardThroughSessionEnd(bool hold) {
    door_.HoldForSessionEnd(hold);
    if (hold && link_.connected) board_.SendCommand(CurrentFeedByte());
}

std::uint8_t Supervisor::CurrentFeedByte() const {
    return FeedByte(door_.SessionEnding() ? kLongestTimeoutSeconds : settings_.timeoutSeconds);
}

// Once per event: a board that stays away logs nothing more, and the first link of
// the run is the search's own line.
void Supervisor::WatchLinkEvents() {
    const LanguageIndex language = settings_.language;
    if (linkSeen_.linked && !link_.connected) {
        const std::string line = LinkLostLine(linkSeen_.where, language);
        events_.AppendLog(line);
        events_.Notify("link_lost", line);
        linkSeen_.lost = true;
    }
    if (link_.connected) {
        linkSeen_.where = BoardPortName(link_);
        if (!linkSeen_.linked && linkSeen_.lost) {
            const std::string line = LinkedAgainLine(linkSeen_.where, language);
            events_.AppendLog(line);
            events_.Notify("link_found", line);
            linkSeen_.lost = false;
        }
    }
    linkSeen_.linked = link_.connected;
}

// The owner hears once of each limit reached and each history that cannot be written.
void Supervisor::WatchResetLimit() {
    door_.Watch();
    if (door_.LimitEpisodes() != limitEpisodesNotified_) {
        limitEpisodesNotified_ = door_.LimitEpisodes();
        events_.Notify("reset_limit", door_.LimitLine());
    }
    if (door_.HistoryFailures() != historyFailuresNotified_) {
        historyFailuresNotified_ = door_.HistoryFailures();
        events_.Notify("reset_history", HistoryNotWritableLine(settings_.language));
    }
}

}  // namespace torvik
