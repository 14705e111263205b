#include <winsock2.h>
#include <windows.h>

#include "platform/win32/Win32MinerApiClient.h"

#include <cctype>
#include <cstdlib>

namespace torvik::win32 {
namespace {

// Room for the status line and headers of an HTTP answer, besides its body.
constexpr std::size_t kHeaderRoom = 16 * 1024;

ULONGLONG Now() { return GetTickCount64(); }

DWORD MsLeft(ULONGLONG deadline) {
    const ULONGLONG now = Now();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A chunked body put back together; what cannot be read ends it.
std::string Unchunked(const std::string& body) {
    std::string out;
    std::size_t at = 0;
    while (at < body.size()) {
        const std::size_t lineEnd = body.find("\r\n", at);
        if (lineEnd == std::string::npos) break;
        const unsigned long size = std::strtoul(body.substr(at, lineEnd - at).c_str(), nullptr, 16);
        if (size == 0) break;
        at = lineEnd + 2;
        out += body.substr(at, size);
        at += size + 2;
    }
    return out;
}

}  // namespace

Win32MinerApiClient::Win32MinerApiClient() : abort_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

Win32MinerApiClient::~Win32MinerApiClient() {
    if (started_) WSACleanup();
    if (abort_) CloseHandle(abort_);
}

void Win32MinerApiClient::Abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (calling_ && abort_) SetEvent(abort_);
}

bool Win32MinerApiClient::Exchange(const std::string& host, int port, const std::string& request, unsigned timeoutMs,
                                   std::size_t maxBytes, bool stopAtNul, std::string& received) {
    if (!started_ || !abort_) return false;
    const ULONGLONG deadline = Now() + timeoutMs;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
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
        if (waited != WAIT_OBJECT_0) break;
        WSANETWORKEVENTS happened{};
        if (WSAEnumNetworkEvents(s, ready, &happened) == SOCKET_ERROR) break;
        if (happened.lNetworkEvents & FD_CONNECT) {
            if (happened.iErrorCode[FD_CONNECT_BIT] != 0) break;  // refused, or no route
            connected = true;
        }
        // Sent until it is all out or the socket would block: FD_WRITE comes again only then.
        bool sendFailed = false;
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
            for (;;) {
                const int n = recv(s, buffer, sizeof buffer, 0);
                if (n > 0) {
                    received.append(buffer, static_cast<std::size_t>(n));
                    if (received.size() >= maxBytes) break;
                    continue;
                }
                if (n == 0) closed = true;
                break;
            }
            if (happened.lNetworkEvents & FD_CLOSE) closed = true;
        }
        if (received.size() >= maxBytes) {
            received.resize(maxBytes);
            break;
        }
        if (stopAtNul && received.find('\0') != std::string::npos) break;
        if (closed) break;
    }
    return connected;
}

MinerApiClient::Answer Win32MinerApiClient::Get(const std::string& host, int port, const std::string& path,
                                                unsigned timeoutMs, std::size_t maxBytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calling_ = true;
        if (abort_) ResetEvent(abort_);
    }
    // HTTP/1.0: the server closes the connection after its answer and sends no chunks.
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host + ":" + std::to_string(port) +
                                "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
    std::string received;
    Answer answer;
    const bool connected = Exchange(host, port, request, timeoutMs, maxBytes + kHeaderRoom, false, received);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calling_ = false;
    }
    const std::size_t headEnd = received.find("\r\n\r\n");
    if (!connected || headEnd == std::string::npos || received.compare(0, 5, "HTTP/") != 0) return answer;
    answer.answered = true;
    const std::string head = Lower(received.substr(0, headEnd));
    const std::size_t space = head.find(' ');
    const int status = space == std::string::npos ? 0 : std::atoi(head.c_str() + space + 1);
    if (status >= 300 && status < 400) return answer;  // a redirect is not followed, and gives no figures
    answer.body = received.substr(headEnd + 4);
    if (head.find("\r\ntransfer-encoding: chunked") != std::string::npos) answer.body = Unchunked(answer.body);
    if (answer.body.size() > maxBytes) answer.body.resize(maxBytes);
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
    if (!answer.answered) answer.body.clear();
    return answer;
}

}  // namespace torvik::win32
