// The program rule while no one is logged on: no agent can look at a desktop, so the
// window rules judge nothing rather than reset a PC that waits at the logon screen
// (it would reset in a loop). The wait is said once, and ends when a look with
// viewers comes.
#pragma once

namespace torvik {

class LogonWait {
public:
    // A look no one could make. True when the wait begins now: the caller says it.
    bool NoViewer() {
        const bool begins = !waiting_;
        waiting_ = true;
        return begins;
    }
    // A look that someone made: the next wait is said again.
    void Viewed() { waiting_ = false; }
    bool Waiting() const { return waiting_; }

private:
    bool waiting_ = false;
};

}  // namespace torvik
