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
    // Back to a blocking socket, so the send time-out below is what bounds the send.
    WSAEventSelect(s, nullptr, 0);
    u_long nonBlocking = 0;
    ioctlsocket(s, FIONBIO, &nonBlocking);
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

// How long the loop may sleep: until the first connection's time for its head is up,
// for ever with none.
DWORD WaitBound(const std::vector<Connection>& connections, DWORD now) {
    DWORD bound = INFINITE;
    for (const Connection& c : connections) {
        const DWORD elapsed = now - c.startedMs;
        const DWORD left = elapsed > kRequestDeadlineMs ? 0 : kRequestDeadlineMs + 1 - elapsed;
        if (left < bound) bound = left;
    }
    return bound;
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
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    network_ = WSACreateEvent();
    if (!stop_ || network_ == WSA_INVALID_EVENT) {
        whyNot = "error " + std::to_string(GetLastError());
        return false;
    }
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
        listen(s, SOMAXCONN) == SOCKET_ERROR || WSAEventSelect(s, network_, FD_ACCEPT) == SOCKET_ERROR) {
        whyNot = Describe(WSAGetLastError());
        closesocket(s);
        return false;
    }
    listener_ = static_cast<std::uintptr_t>(s);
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
    if (stop_) SetEvent(stop_);
    if (thread_.joinable()) thread_.join();
    if (listener_ != ~std::uintptr_t{0}) closesocket(static_cast<SOCKET>(listener_));
    listener_ = ~std::uintptr_t{0};
    if (network_ && network_ != WSA_INVALID_EVENT) WSACloseEvent(network_);
    network_ = nullptr;
    if (stop_) CloseHandle(stop_);
    stop_ = nullptr;
    if (winsockStarted_) WSACleanup();
    winsockStarted_ = false;
}

void Win32MetricsServer::Serve() {
    const SOCKET listener = static_cast<SOCKET>(listener_);
    std::vector<Connection> connections;
    const HANDLE wakers[] = {stop_, network_};
    for (;;) {
        // Asleep until a socket has news, a head's time is up or the program ends: at
        // rest the thread never wakes.
        const DWORD woke = WaitForMultipleObjects(2, wakers, FALSE, WaitBound(connections, GetTickCount()));
        if (woke != WAIT_OBJECT_0 + 1 && woke != WAIT_TIMEOUT) break;  // stopped (or the wait failed)
        // Reset before the look: news that comes after it signals the event again.
        WSAResetEvent(network_);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener, &readable);
        for (const Connection& c : connections) FD_SET(c.socket, &readable);
        timeval noWait{0, 0};
        const int ready = select(0, &readable, nullptr, nullptr, &noWait);
        const DWORD now = GetTickCount();
        for (std::size_t i = 0; i < connections.size();) {
            Connection& c = connections[i];
            bool done = false;
            if (ready > 0 && FD_ISSET(c.socket, &readable)) {
                char buffer[2048];
                const int n = recv(c.socket, buffer, sizeof buffer, 0);
                if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
                    // nothing after all: the event says when there is
                } else if (n <= 0) {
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
            // The new socket took the listener's FD_ACCEPT; it is to wake the loop with its data.
            if (client != INVALID_SOCKET && WSAEventSelect(client, network_, FD_READ | FD_CLOSE) == SOCKET_ERROR) {
                closesocket(client);
            } else if (client != INVALID_SOCKET) {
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
