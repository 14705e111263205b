#pragma once

#include <mutex>

#include "platform/MinerApiClient.h"

namespace torvik::win32 {

// The miner's API over Winsock: a plain HTTP/1.0 GET or a request line on a TCP
// connection, to an address of this PC or the local network, never through a proxy.
// The GET's bytes and the decoding of its answer are platform/HttpAnswer's.
// The socket is event-driven (WSAEventSelect): the connect, the send and each read
// wait on the socket's event and on an abort event together, until one overall
// deadline, so neither a port that never accepts nor an API that accepts and never
// answers holds the caller past it.
class Win32MinerApiClient : public MinerApiClient {
public:
    Win32MinerApiClient();
    ~Win32MinerApiClient() override;
    Answer Get(const std::string& host, int port, const std::string& path, const std::string& token,
               unsigned timeoutMs, std::size_t maxBytes) override;
    Answer Request(const std::string& host, int port, const std::string& request, unsigned timeoutMs,
                   std::size_t maxBytes) override;
    void Abort() override;

private:
    // Connects, sends `request`, and reads until the peer closes, `stopAtNul` finds a
    // NUL, `maxBytes` are in or the deadline passes. False when no connection was made.
    bool Exchange(const std::string& host, int port, const std::string& request, unsigned timeoutMs,
                  std::size_t maxBytes, bool stopAtNul, std::string& received);

    bool started_ = false;  // WSAStartup succeeded
    void* abort_;           // an event, manual reset: set by Abort, reset when a call starts
    std::mutex mutex_;
    bool calling_ = false;
};

}  // namespace torvik::win32
