#include "platform/win32/Win32MetricsServer.h"

#include <winsock2.h>
#include <windows.h>

#include <vector>

#include "platform/MetricsHttp.h"

namespace torvik::win32 {
namespace {

struct Connection {
    SOCKET socket;
    DWORD startedMs;
    std::string received;
};

// Sends the whole answer, but never waits long for a client that does not read.
void SendAndClose(SOCKET s, const std::string& answer) {
    DWORD sendTimeoutMs = 2000;
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendTimeoutMs), sizeof sendTimeoutMs);
    std::size_t sent = 0;
    while (sent < answer.size()) {
        const int n = send(s, answer.data() + sent, static_cast<int>(answer.size() - sent), 0);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    shutdown(s, SD_SEND);
    closesocket(s);
}

std::string Describe(int error) {
    switch (error) {
    case WSAEADDRINUSE: return "the port is taken";
    case WSAEADDRNOTAVAIL: return "the address is not one of this PC's";
    case WSAEACCES: return "access to the port was denied";
    default: return "error " + std::to_string(error);
    }
}

}  // namespace

bool Win32MetricsServer::Listen(const std::string& address, int port, std::string& whyNot) {
    Stop();
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        whyNot = "the network is not available";
        return false;
    }
    winsockStarted_ = true;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        whyNot = Describe(WSAGetLastError());
        return false;
    }
    // Never share the port with another program: a second listener must fail, not steal requests.
    BOOL exclusive = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<u_short>(port));
    where.sin_addr.s_addr = inet_addr(address.c_str());
    if (bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where) == SOCKET_ERROR ||
        listen(s, SOMAXCONN) == SOCKET_ERROR) {
        whyNot = Describe(WSAGetLastError());
        closesocket(s);
        return false;
    }
    listener_ = static_cast<std::uintptr_t>(s);
    stopping_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void Win32MetricsServer::Publish(const std::string& text) {
    std::lock_guard<std::mutex> hold(textLock_);
    text_ = text;
}

std::string Win32MetricsServer::Text() {
    std::lock_guard<std::mutex> hold(textLock_);
    return text_;
}

void Win32MetricsServer::Stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();  // the loop looks at the flag every 200 ms
    if (listener_ != ~std::uintptr_t{0}) closesocket(static_cast<SOCKET>(listener_));
    listener_ = ~std::uintptr_t{0};
    if (winsockStarted_) WSACleanup();
    winsockStarted_ = false;
}

void Win32MetricsServer::Serve() {
    const SOCKET listener = static_cast<SOCKET>(listener_);
    std::vector<Connection> connections;
    while (!stopping_) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener, &readable);
        for (const Connection& c : connections) FD_SET(c.socket, &readable);
        timeval wait{0, 200 * 1000};
        const int ready = select(0, &readable, nullptr, nullptr, &wait);
        const DWORD now = GetTickCount();
        for (std::size_t i = 0; i < connections.size();) {
            Connection& c = connections[i];
            bool done = false;
            if (ready > 0 && FD_ISSET(c.socket, &readable)) {
                char buffer[2048];
                const int n = recv(c.socket, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    closesocket(c.socket);
                    done = true;
                } else {
                    c.received.append(buffer, static_cast<std::size_t>(n));
                    switch (ExamineRequest(c.received)) {
                    case RequestProgress::Complete:
                        SendAndClose(c.socket, AnswerRequest(c.received, Text()));
                        done = true;
                        break;
                    case RequestProgress::TooLarge:
                        SendAndClose(c.socket, StatusResponse(431, "Request Header Fields Too Large"));
                        done = true;
                        break;
                    case RequestProgress::Incomplete:
                        break;
                    }
                }
            }
            if (!done && now - c.startedMs > kRequestDeadlineMs) {
                SendAndClose(c.socket, StatusResponse(408, "Request Timeout"));
                done = true;
            }
            if (done)
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        // Accepted last: a new socket may reuse the number of one closed above.
        if (ready > 0 && FD_ISSET(listener, &readable)) {
            const SOCKET client = accept(listener, nullptr, nullptr);
            if (client != INVALID_SOCKET) {
                if (connections.size() >= static_cast<std::size_t>(kMaxMetricsConnections)) {
                    // Every slot taken: the oldest still without its head makes room (the
                    // list is in the order they came).
                    SendAndClose(connections.front().socket, StatusResponse(408, "Request Timeout"));
                    connections.erase(connections.begin());
                }
                connections.push_back({client, now, {}});
            }
        }
    }
    for (const Connection& c : connections) closesocket(c.socket);
}

}  // namespace torvik::win32
