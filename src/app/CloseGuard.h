// Closing the window stops the feeding, and the board then resets the PC. While a
// board is linked, every way of closing (close box, Enter, Esc) asks first.
#pragma once

#include "app/AppState.h"
#include "platform/DialogPort.h"

namespace torvik {

class CloseGuard {
public:
    CloseGuard(DialogPort& dialog, const AppState& state) : dialog_(dialog), state_(state) {}

    // True when the window may close now: no board is linked, or the user said Yes.
    // A request that comes while the question is open is turned down: the open
    // question decides.
    bool MayClose();

private:
    DialogPort& dialog_;
    const AppState& state_;
    bool asking_ = false;
};

}  // namespace torvik
