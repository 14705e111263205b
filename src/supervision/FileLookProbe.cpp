#include "supervision/FileLookProbe.h"

#include <chrono>
#include <thread>

namespace torvik {

FileLookProbe::~FileLookProbe() {
    for (int i = 0; i < 300 && InFlight(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool FileLookProbe::InFlight() const { return shared_ && !shared_->done; }

bool FileLookProbe::Start(const std::string& path) {
    if (InFlight() || !answered_) return false;
    shared_ = std::make_shared<Shared>();
    answered_ = false;
    deadlineMs_ = clock_.MonotonicMs() + kGiveUpMs;
    // Detached: a call stuck on a share that never answers must not hold the window's
    // end. The thread keeps its own share of the result; the port lives as long as
    // the process.
    std::thread([shared = shared_, &files = files_, path] {
        FileLook look;
        look.status = files.Look(path, look.state);
        look.now = files.NowUtc();
        shared->look = look;
        shared->done = true;
    }).detach();
    return true;
}

std::optional<FileLook> FileLookProbe::Poll() {
    if (answered_ || !shared_) return std::nullopt;
    if (shared_->done) {
        answered_ = true;
        returnedMs_ = clock_.MonotonicMs();
        return shared_->look;
    }
    if (clock_.MonotonicMs() < deadlineMs_) return std::nullopt;
    answered_ = true;
    FileLook stuck;
    stuck.stuck = true;
    return stuck;
}

}  // namespace torvik
