// Runs the program's metrics listener on its own: serves a scrape, is stopped while a
// client is in the middle of its request, listens on the same port again and serves a
// second scrape. The program itself never stops the listener before it ends; this is
// where stopping is seen working.
//
//   metricscheck PORT
//
// prints "first: <status line>", "stopped in N ms" and "again: <status line>"; exit
// code 0 when both listens succeeded, 1 otherwise.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/win32/Win32MetricsServer.h"

namespace {

SOCKET Connect(int port) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<u_short>(port));
    where.sin_addr.s_addr = inet_addr("127.0.0.1");
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&where), sizeof where) == SOCKET_ERROR) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    DWORD waitMs = 5000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&waitMs), sizeof waitMs);
    return s;
}

// The answer's status line, or "none".
std::string Scrape(int port) {
    const SOCKET s = Connect(port);
    if (s == INVALID_SOCKET) return "none";
    const char request[] = "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n";
    send(s, request, sizeof request - 1, 0);
    std::string answer;
    char buffer[4096];
    for (int n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    closesocket(s);
    const std::size_t end = answer.find("\r\n");
    return end == std::string::npos ? "none" : answer.substr(0, end);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    wchar_t* end = nullptr;
    const long port = argc == 2 ? std::wcstol(argv[1], &end, 10) : 0;
    if (argc != 2 || *end != L'\0' || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: metricscheck PORT\n");
        return 2;
    }
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    torvik::win32::Win32MetricsServer server;
    std::string whyNot;
    if (!server.Listen("127.0.0.1", static_cast<int>(port), whyNot)) {
        std::printf("listen failed: %s\n", whyNot.c_str());
        return 1;
    }
    server.Publish("torvik_check 1\n");
    std::printf("first: %s\n", Scrape(static_cast<int>(port)).c_str());

    const SOCKET halfway = Connect(static_cast<int>(port));
    send(halfway, "GET /met", 8, 0);
    Sleep(300);  // the server has read it and sleeps again
    const ULONGLONG stopping = GetTickCount64();
    server.Stop();
    std::printf("stopped in %llu ms\n", GetTickCount64() - stopping);
    closesocket(halfway);

    if (!server.Listen("127.0.0.1", static_cast<int>(port), whyNot)) {
        std::printf("listen again failed: %s\n", whyNot.c_str());
        return 1;
    }
    server.Publish("torvik_check 2\n");
    std::printf("again: %s\n", Scrape(static_cast<int>(port)).c_str());
    std::fflush(stdout);
    server.Stop();
    WSACleanup();
    return 0;
}
