// The program's shortcut in the user's Startup folder, which starts it at each
// log-on (no registry key is involved).
#pragma once

#include <string>

namespace torvik {

// What the shortcut starts.
enum class ShortcutTarget {
    Missing,      // there is no shortcut
    ThisProgram,  // the running executable, whatever case or form its path is written in
    Elsewhere,    // another file: an older copy in another folder, or a target that cannot be read
};

class StartupShortcut {
public:
    virtual ~StartupShortcut() = default;
    // Reads the shortcut's target and compares it with the running executable.
    // For Elsewhere, `elsewhere` gets the target's path (GBK), empty when it cannot be read.
    virtual ShortcutTarget Target(std::string& elsewhere) = 0;
    // Writes (or rewrites) a shortcut to the running executable that works in the
    // executable's folder; false if it could not be written.
    virtual bool Create() = 0;
    // Deletes the shortcut; false if it is still there or was never there.
    virtual bool Remove() = 0;
};

}  // namespace torvik
