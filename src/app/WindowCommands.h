// The main window's own numbers beside its controls: the commands of its system
// menu and the timer that drives the tick.
#pragma once

namespace torvik {

constexpr int kAboutCommand = 16;       // system-menu command of the about entry
constexpr int kTestMessageCommand = 48; // system-menu command: send a test notification
constexpr int kPauseCommand = 64;       // system-menu commands of the maintenance pause
constexpr int kResumeCommand = 80;
constexpr int kPauseMenuMinutes = 30;   // how long the menu's pause lasts
constexpr int kTickTimerId = 100;
constexpr unsigned kTickPeriodMs = 500;

}  // namespace torvik
