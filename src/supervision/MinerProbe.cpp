#include "supervision/MinerProbe.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "supervision/MinerAnswer.h"

namespace torvik {

// What the worker and the window's thread share; it outlives the probe when the
// thread has to be left behind in a call the platform could not abort.
struct MinerProbe::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool asked = false;  // a look waits for the worker
    bool out = false;    // from Start until the call returned
    MinerEndpoint api;
    MinerApiClient::Answer answer;

    // The worker: sleeps until a look is handed over or the probe goes.
    void Serve(MinerApiClient& client) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stop || asked; });
            if (stop) return;
            asked = false;
            const MinerEndpoint look = api;
            lock.unlock();
            MinerApiClient::Answer a =
                look.transport == MinerTransport::Http
                    ? client.Get(look.host, look.port, look.request, look.token, kTimeoutMs, kMinerAnswerMaxBytes)
                    : client.Request(look.host, look.port, look.request, kTimeoutMs, kMinerAnswerMaxBytes);
            lock.lock();
            answer = std::move(a);
            out = false;
            changed.notify_all();
        }
    }
};

MinerProbe::~MinerProbe() {
    if (!worker_.joinable()) return;
    bool returned = false;
    {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
        shared_->changed.notify_all();
        if (shared_->out) {
            lock.unlock();
            client_.Abort();
            lock.lock();
        }
        returned = shared_->changed.wait_for(lock, std::chrono::milliseconds(kCloseWaitMs),
                                             [this] { return !shared_->out; });
    }
    if (returned)
        worker_.join();
    else
        worker_.detach();  // a call the platform could not abort ends with the process
}

bool MinerProbe::InFlight() const {
    if (!shared_) return false;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->out;
}

bool MinerProbe::Start(const MinerEndpoint& api) {
    if (InFlight() || !answered_) return false;
    if (!shared_) {
        shared_ = std::make_shared<Shared>();
        worker_ = std::thread([shared = shared_, &client = client_] { shared->Serve(client); });
    }
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->api = api;
    shared_->answer = {};
    shared_->asked = true;
    shared_->out = true;
    shared_->changed.notify_all();
    answered_ = false;
    deadlineMs_ = clock_.MonotonicMs() + kGiveUpMs;
    return true;
}

std::optional<MinerApiClient::Answer> MinerProbe::Poll() {
    if (answered_ || !shared_) return std::nullopt;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (!shared_->out) {
            answered_ = true;
            return std::move(shared_->answer);
        }
    }
    if (clock_.MonotonicMs() < deadlineMs_) return std::nullopt;
    client_.Abort();  // its call returns, and only then may the next look start
    answered_ = true;
    return MinerApiClient::Answer{};
}

}  // namespace torvik
