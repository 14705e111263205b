#include "app/MonitorApp.h"

namespace torvik {

int CMonitorApp::InitInstance(Ports ports, DialogHost& host) {
    CMonitorDlg dialog(ports);
    return host.RunModal(dialog);  // OK and Cancel end it alike
}

}  // namespace torvik
