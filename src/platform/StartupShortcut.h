// The program's shortcut in the user's Startup folder, which starts it at each
// log-on (no registry key is involved).
#pragma once

namespace torvik {

class StartupShortcut {
public:
    virtual ~StartupShortcut() = default;
    virtual bool Exists() = 0;
    // Writes (or rewrites) a shortcut to the running executable that works in the
    // executable's folder; false if it could not be written.
    virtual bool Create() = 0;
    // Deletes the shortcut; false if it is still there or was never there.
    virtual bool Remove() = 0;
};

}  // namespace torvik
