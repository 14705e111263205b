// The application object: runs the main window modally; the process ends with it.
#pragma once

#include "app/MonitorDlg.h"

namespace torvik {

class CMonitorApp {
public:
    // Runs the window; returns what its modal run ended with. The program has no
    // message loop of its own after the window.
    int InitInstance(Ports ports, DialogHost& host);
};

}  // namespace torvik
