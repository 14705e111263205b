// The metrics listener over Winsock: one thread that sleeps on an event the listening
// socket and its connections signal (and on a stop event), each connection with a size
// and a time limit.
#pragma once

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
    void* stop_ = nullptr;     // set by Stop
    void* network_ = nullptr;  // signalled by the sockets: a connection, data, a close
    std::thread thread_;
    std::mutex textLock_;
    std::string text_;
};

}  // namespace torvik::win32
