// The Startup folder in memory. As on Windows, writing over an existing shortcut
// succeeds, and deleting one that is not there fails.
#pragma once

#include "platform/StartupShortcut.h"

namespace torvik::testing {

class FakeStartupShortcut : public StartupShortcut {
public:
    bool exists = false;
    bool failCreate = false;  // e.g. the Startup folder cannot be written
    bool failRemove = false;  // e.g. the shortcut is read-only
    int creates = 0, removes = 0;

    bool Exists() override { return exists; }
    bool Create() override {
        ++creates;
        if (failCreate) return false;
        exists = true;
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
