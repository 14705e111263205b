/*
 * Restarts the PC by opening the process token, enabling the shutdown privilege and asking for a
 * forced reboot, with the board held just before.
 */
#include "supervision/SystemRestart.h"

namespace torvik {

void RebootSystem(Shutdown& shutdown, const std::function<void(bool)>& holdBoard) {
    if (!shutdown.OpenProcessToken()) {
        shutdown.MessageBox("OpenProcessToken Error!");
        return;
    }
    const bool enabled = shutdown.EnableShutdownPrivilege();
    shutdown.CloseProcessToken();
    if (!enabled) {
        shutdown.MessageBox("Rebbot Error!");
        return;
    }
    if (holdBoard) holdBoard(true);
    // Once the request is accepted, the board is left held while the PC restarts.
    if (shutdown.RequestForcedReboot()) return;
    if (holdBoard) holdBoard(false);
    shutdown.MessageBox("Rebbot Error!");
}

}  // namespace torvik
