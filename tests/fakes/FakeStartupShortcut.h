// The Startup folder in memory. As on Windows, writing over an existing shortcut
// succeeds (and makes it point to this program), and deleting one that is not
// there fails.
#pragma once

#include "platform/StartupShortcut.h"

namespace torvik::testing {

class FakeStartupShortcut : public StartupShortcut {
public:
    bool exists = false;
    std::string elsewhere;    // non-empty: the shortcut starts this other file
    bool unreadable = false;  // its target cannot be read (a damaged shortcut)
    bool failCreate = false;  // e.g. the Startup folder cannot be written
    bool failRemove = false;  // e.g. the shortcut is read-only
    int creates = 0, removes = 0;

    ShortcutTarget Target(std::string& where) override {
        if (!exists) return ShortcutTarget::Missing;
        if (!unreadable && elsewhere.empty()) return ShortcutTarget::ThisProgram;
        where = unreadable ? std::string() : elsewhere;
        return ShortcutTarget::Elsewhere;
    }
    bool Create() override {
        ++creates;
        if (failCreate) return false;
        exists = true;
        elsewhere.clear();
        unreadable = false;
        return true;
    }
    bool Remove() override {
        ++removes;
        if (failRemove || !exists) return false;
        exists = false;
        return true;
    }
};

}  // namespace torvik::testing
