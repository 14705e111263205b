// One process of the program on fakes: a scratch working folder, the fake window
// and services, and the main window object, freshly made per test.
#pragma once

#include "FakeClock.h"
#include "FakeDesktop.h"
#include "FakeDialog.h"
#include "FakeDisplayDevices.h"
#include "FakeFileTimes.h"
#include "FakeHidDevices.h"
#include "FakeHttpPost.h"
#include "FakeMetricsEndpoint.h"
#include "FakeMinerApiClient.h"
#include "FakePower.h"
#include "FakeProcessLauncher.h"
#include "FakeSerialDevice.h"
#include "FakeShutdown.h"
#include "FakeStartupShortcut.h"
#include "ScratchFolder.h"
#include "app/MonitorDlg.h"
#include "supervision/WindowScan.h"

namespace torvik::testing {

struct FakeProcess {
    // A process in a fresh folder, or in `folder` to play a restart of the program there.
    explicit FakeProcess(const std::string& folderPath = "") : folder(folderPath) {
        dialog.passTime = [this](unsigned ms) { clock.ms += ms; };  // the device search's waits
    }

    ScratchFolder folder;
    FakeDialog dialog;
    FakeClock clock;
    FakeSerialDevice serial{clock};
    FakeHidDevices hid;
    FakeDisplayDevices display;
    FakeShutdown shutdown;
    FakeShell shell;
    FakeWindowList windows;
    WindowScan programTitles{windows};
    FakeHttpClient http;
    FakePower power;
    FakeStartupShortcut startupShortcut;
    FakeMetricsEndpoint metrics;
    FakeFileTimes fileTimes;
    FakeHttpPost post;
    FakeMinerApiClient minerApi;
    FakeProcessLauncher launcher;
    CMonitorDlg window{ports()};

    Ports ports() {
        return Ports{dialog, clock, serial, hid, display, shutdown, shell, programTitles, http, power, &startupShortcut, metrics,
                     fileTimes, post, minerApi, launcher};
    }

    ~FakeProcess() {  // a request or scan left waiting would hold the window's end
        http.ReleaseAll();
        windows.Release();
        fileTimes.Release();
        post.Release();
    }

    void Start() { dialog.RunModal(window); }
    // One tick, with the virtual clock half a second on.
    void Tick() {
        clock.ms += 500;
        dialog.Timer();
    }
    // n one-second steps of the tick, in its 500 ms halves.
    void Seconds(int n) {
        for (int i = 0; i < 2 * n; ++i) Tick();
    }
    // The run log as written so far.
    std::string Log() { return window.runLog().buffer(); }
    // The board's cable pulled for 6 s and plugged back, then 3 s more.
    void PullAndPlugBack(FakeSerialLine& com) {
        com.failWrite = true;
        com.exists = false;
        Seconds(6);
        com.failWrite = false;
        com.exists = true;
        Seconds(3);
    }
    // One health-check pass with what the controls show now.
    void PassNow() { window.supervisor().RunHealthChecks(window.TakeWatchInputs()); }
    // Waits for every worker out now (titles, website, file) and lets the supervisor take each answer.
    void SettleWorkers() { window.supervisor().Settle(); }
    // What the workers have brought, taken as a tick takes it.
    void TakeAnswers() { window.supervisor().TakeAnswers(window.TakeWatchInputs()); }
    AppState& state() { return window.state(); }
    LinkState& link() { return window.state().link; }
};

}  // namespace torvik::testing
