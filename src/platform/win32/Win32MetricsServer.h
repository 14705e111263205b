// The metrics listener over Winsock: one thread, a select loop over the listening
// socket and its connections, each with a size and a time limit.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/MetricsEndpoint.h"

namespace torvik::win32 {

class Win32MetricsServer : public MetricsEndpoint {
public:
    Win32MetricsServer() = default;
    ~Win32MetricsServer() override { Stop(); }
    bool Listen(const std::string& address, int port, std::string& whyNot) override;
    void Publish(const std::string& text) override;
    void Stop() override;

private:
    void Serve();
    std::string Text();

    std::uintptr_t listener_ = ~std::uintptr_t{0};
    bool winsockStarted_ = false;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::mutex textLock_;
    std::string text_;
};

}  // namespace torvik::win32
