// The maintenance pause a script or the system menu starts and ends: said in the log
// and to the owner's chat app, its end saved with the settings so that it outlives a
// restart of Torvik or of the PC.
#include "storage/StoredTime.h"
#include "supervision/PauseTexts.h"
#include "supervision/Supervisor.h"

namespace torvik {
namespace {

// The local time of a UTC instant, as a person reads it.
std::string HourMinute(Clock& clock, long long utcSeconds) { return FormatHourMinute(clock.LocalAt(utcSeconds)); }

}  // namespace

void Supervisor::StartPause(int minutes) {
    pause_.Start(clock_.MonotonicMs(), clock_.UtcSeconds(), static_cast<long long>(minutes) * 60);
    SayPause(PausedLine(HourMinute(clock_, pause_.until()), minutes, settings_.language));
    SavePause();
    WatchPause();
}

void Supervisor::EndPause(const std::string& line) {
    if (!pause_.On()) return;
    pause_.Resume();
    SayPause(line);
    SavePause();
    WatchPause();
}

// A pause given before a restart of Torvik or of the PC goes on until its time.
void Supervisor::RestorePause() {
    if (settings_.pauseUntil.empty()) return;
    long long saved = 0;
    if (!ParseStoredTime(settings_.pauseUntil, clock_, saved)) {
        settings_.pauseUntil.clear();  // not a time: no pause, and the next save drops it
        return;
    }
    const long long nowMs = clock_.MonotonicMs();
    pause_.Restore(saved, nowMs, clock_.UtcSeconds());
    if (pause_.On())
        events_.AppendLog(PausedLine(HourMinute(clock_, pause_.until()),
                                     static_cast<int>((pause_.RemainingSeconds(nowMs) + 59) / 60), settings_.language));
    else
        events_.AppendLog(PauseEndedLine(settings_.language));
    SavePause();
    WatchPause();
}

// A pause begun or ended goes to the log and to the owner's chat app.
void Supervisor::SayPause(const std::string& line) {
    events_.AppendLog(line);
    events_.Notify("pause", line);
}

void Supervisor::SavePause() {
    const std::string until = pause_.On() ? FormatUtc(pause_.until()) : std::string();
    if (settings_.pauseUntil == until) return;
    settings_.pauseUntil = until;
    events_.SaveSettings();
}

// Each one-second step: the end by time; the host shows the pause as it stands.
void Supervisor::WatchPause() {
    if (pause_.Watch(clock_.MonotonicMs(), clock_.UtcSeconds()) == MaintenancePause::Change::Ended) {
        SayPause(PauseEndedLine(settings_.language));
        SavePause();
    }
    events_.StatusChanged();
}

}  // namespace torvik
