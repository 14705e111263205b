/*
 * Each call runs one exchange on a fresh TCP socket. Get builds the HTTP GET with HttpGetRequest,
 * reads up to maxBytes plus header room and hands the bytes to DecodeHttpAnswer. Request sends the
 * caller's bytes as they are and keeps what comes back, stopping once a NUL has arrived. Both set
 * calling_ and reset the abort event under mutex_ before Exchange, so Abort from another thread
 * signals only a call under way, and an abort left set by an earlier call never ends the next one.
 */
#include <winsock2.h>
#include <windows.h>

#include "platform/win32/Win32MinerApiClient.h"

#include <algorithm>

#include "platform/HttpAnswer.h"

namespace torvik::win32 {
namespace {

// Room for the status line and headers of an HTTP answer, besides its body.
constexpr std::size_t kHeaderRoom = 16 * 1024;

// The 64-bit tick count does not wrap after about 49.7 days as GetTickCount does, so deadline
// arithmetic stays plain subtraction.
ULONGLONG Now() { return GetTickCount64(); }

// Zero once the deadline has passed, so the next wait only polls: a deadline of 5000 at a now of
// 4200 gives 800.
DWORD MsLeft(ULONGLONG deadline) {
    const ULONGLONG now = Now();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

}  // namespace

// The abort event is manual reset and starts unsignalled. A failed WSAStartup leaves started_
// false, and every Exchange then fails at once.
Win32MinerApiClient::Win32MinerApiClient() : abort_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

// WSACleanup is called only to match a WSAStartup that succeeded.
Win32MinerApiClient::~Win32MinerApiClient() {
    if (started_) WSACleanup();
    if (abort_) CloseHandle(abort_);
}

// Between calls the event is left alone, so an Abort with nothing under way is lost rather than
// kept for the next call.
void Win32MinerApiClient::Abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (calling_ && abort_) SetEvent(abort_);
}

// Returns whether a connection was made, even when the deadline or an abort then cut the answer
// short; `received` keeps whatever arrived.
bool Win32MinerApiClient::Exchange(const std::string& host, int port, const std::string& request, unsigned timeoutMs,
                                   std::size_t maxBytes, bool stopAtNul, std::string& received) {
    if (!started_ || !abort_) return false;
    // The deadline is taken before anything else, so it bounds the connect, the send and every
    // read together.
    const ULONGLONG deadline = Now() + timeoutMs;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
    // Closer closes the socket and, when it was created, the event on every return below, the
    // early ones included.
    WSAEVENT ready = WSACreateEvent();
    bool connected = false;
    struct Closer {
        SOCKET s;
        WSAEVENT e;
        ~Closer() {
            closesocket(s);
            if (e != WSA_INVALID_EVENT) WSACloseEvent(e);
        }
    } closer{s, ready};
    // WSAEventSelect also makes the socket non-blocking: connect returns WSAEWOULDBLOCK, and
    // FD_CONNECT reports how it ended.
    if (ready == WSA_INVALID_EVENT ||
        WSAEventSelect(s, ready, FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE) == SOCKET_ERROR)
        return false;
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<u_short>(port));
    where.sin_addr.s_addr = inet_addr(host.c_str());
    if (connect(s, reinterpret_cast<sockaddr*>(&where), sizeof where) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK)
        return false;
    std::size_t sent = 0;
    bool closed = false;
    char buffer[16 * 1024];
    for (;;) {
        // The socket's event, or Abort's, or the deadline.
        HANDLE events[] = {ready, abort_};
        const DWORD waited = WaitForMultipleObjects(2, events, FALSE, MsLeft(deadline));
        // The abort event, a timeout or a failed wait all end the loop here, and `connected` stays
        // as it was.
        if (waited != WAIT_OBJECT_0) break;
        WSANETWORKEVENTS happened{};
        // This also resets `ready`, so the next wait sleeps until new news comes.
        if (WSAEnumNetworkEvents(s, ready, &happened) == SOCKET_ERROR) break;
        if (happened.lNetworkEvents & FD_CONNECT) {
            if (happened.iErrorCode[FD_CONNECT_BIT] != 0) break;  // refused, or no route
            connected = true;
        }
        // Sent until it is all out or the socket would block: FD_WRITE comes again only then.
        bool sendFailed = false;
        // Tried after every event once connected, not only after FD_WRITE.
        while (connected && sent < request.size()) {
            const int n = send(s, request.data() + sent, static_cast<int>(request.size() - sent), 0);
            if (n == SOCKET_ERROR) {
                sendFailed = WSAGetLastError() != WSAEWOULDBLOCK;
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        if (sendFailed) break;
        if (happened.lNetworkEvents & (FD_READ | FD_CLOSE)) {
            // Read until the socket would block: only that recv makes FD_READ come again.
            // Never more than `maxBytes` in all: each read asks for no more than is left.
            while (received.size() < maxBytes) {
                // With maxBytes 20000 and 10000 already in, room is min(16384, 10000) = 10000.
                const std::size_t room = std::min(sizeof buffer, maxBytes - received.size());
                const int n = recv(s, buffer, static_cast<int>(room), 0);
                if (n > 0) {
                    received.append(buffer, std::min(static_cast<std::size_t>(n), room));
                    continue;
                }
                // A zero read is the peer's orderly close. Any error, WSAEWOULDBLOCK included,
                // only ends this round of reading.
                if (n == 0) closed = true;
                break;
            }
            if (happened.lNetworkEvents & FD_CLOSE) closed = true;
        }
        if (received.size() >= maxBytes) break;
        if (stopAtNul && received.find('\0') != std::string::npos) break;
        if (closed) break;
    }
    return connected;
}

MinerApiClient::Answer Win32MinerApiClient::Get(const std::string& host, int port, const std::string& path,
                                                const std::string& token, unsigned timeoutMs, std::size_t maxBytes) {
    Answer answer;
    const std::optional<std::string> request = HttpGetRequest(host, port, path, token);
    if (!request) return answer;  // a path or token that would break the request's lines
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calling_ = true;
        if (abort_) ResetEvent(abort_);
    }
    std::string received;
    // The header room lets the status line and headers in on top of a full body: a maxBytes of
    // 4096 reads at most 20480 bytes.
    const bool connected = Exchange(host, port, *request, timeoutMs, maxBytes + kHeaderRoom, false, received);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calling_ = false;
    }
    // Connected but nothing received counts as no answer.
    answer.answered = connected && !received.empty();
    if (!answer.answered) return answer;
    HttpAnswer decoded = DecodeHttpAnswer(received, maxBytes);
    answer.status = decoded.status;
    answer.readable = decoded.readable;
    answer.body = std::move(decoded.body);
    return answer;
}

MinerApiClient::Answer Win32MinerApiClient::Request(const std::string& host, int port, const std::string& request,
                                                    unsigned timeoutMs, std::size_t maxBytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calling_ = true;
        if (abort_) ResetEvent(abort_);
    }
    Answer answer;
    const bool connected = Exchange(host, port, request, timeoutMs, maxBytes, true, answer.body);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calling_ = false;
    }
    // Nothing at all within the time is no answer: an API that accepts and never speaks.
    answer.answered = connected && !answer.body.empty();
    // An answer that is not counted always comes back with an empty body.
    if (!answer.answered) answer.body.clear();
    return answer;
}

}  // namespace torvik::win32
