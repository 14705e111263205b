#include "platform/win32/AgentLink.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/ScriptRequests.h"
#include "platform/win32/ScriptChannel.h"

namespace torvik::win32 {

namespace {

constexpr DWORD kExchangeWaitMs = 1000;  // for the pipe to take the request
constexpr auto kGoodbyeWait = std::chrono::milliseconds(1000);

}  // namespace

struct AgentLink::Shared {
    std::wstring pipeName;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::string> queued;  // a request's wire text waiting to go out
    bool inFlight = false;
    bool stop = false;
    std::optional<AgentReply> reply;
    bool answering = true;
};

namespace {

// The link's thread: one exchange at a time, the newest request handed over.
void Carry(std::shared_ptr<AgentLink::Shared> shared) {
    for (;;) {
        std::string payload;
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->changed.wait(lock, [&] { return shared->queued || shared->stop; });
            if (!shared->queued) return;  // stopped with nothing left to send
            payload = std::move(*shared->queued);
            shared->queued.reset();
            shared->inFlight = true;
        }
        int exitCode = -1;
        std::string output;
        AgentReply reply;
        const bool answered = CallPipe(shared->pipeName, {kAgentVerb, payload}, kExchangeWaitMs, exitCode, output) &&
                              exitCode == 0 && DecodeAgentReply(output, reply);
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->inFlight = false;
        shared->answering = answered;
        if (answered) shared->reply = std::move(reply);
        shared->changed.notify_all();
    }
}

}  // namespace

AgentLink::AgentLink(std::wstring pipeName) : shared_(std::make_shared<Shared>()) {
    shared_->pipeName = std::move(pipeName);
    thread_ = std::thread(Carry, shared_);
}

// A pipe that hangs must not keep the process alive: after the wait the thread is
// left to end on its own, with its own share of the state.
AgentLink::~AgentLink() {
    bool idle = false;
    {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
        shared_->changed.notify_all();
        idle = shared_->changed.wait_for(lock, kGoodbyeWait, [&] { return !shared_->queued && !shared_->inFlight; });
    }
    if (idle)
        thread_.join();
    else
        thread_.detach();
}

void AgentLink::Send(const AgentRequest& request) {
    std::string payload = EncodeAgentRequest(request);
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->queued = std::move(payload);
    shared_->changed.notify_all();
}

std::optional<AgentReply> AgentLink::Take() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    std::optional<AgentReply> taken = std::move(shared_->reply);
    shared_->reply.reset();
    return taken;
}

bool AgentLink::Answering() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->answering;
}

bool AgentLink::Busy() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->queued.has_value() || shared_->inFlight;
}

}  // namespace torvik::win32
