// Makes one request with the program's HTTP client and reports whether an answer came
// and how long the call took; optionally aborts it from another thread first.
//
//   httpcheck URL TIMEOUT_MS [ABORT_AFTER_MS]
//
// prints "answer yes|no in N ms" (and "aborted at N ms" when it aborted); exit code 0
// for yes, 1 for no.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/Gbk.h"
#include "platform/win32/Win32HttpClient.h"

namespace {

bool ParseMs(const wchar_t* text, unsigned long& value) {
    wchar_t* end = nullptr;
    value = std::wcstoul(text, &end, 10);
    return end != text && *end == L'\0';
}

long long MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    unsigned long timeoutMs = 0;
    unsigned long abortAfterMs = 0;
    if ((argc != 3 && argc != 4) || !ParseMs(argv[2], timeoutMs) || (argc == 4 && !ParseMs(argv[3], abortAfterMs))) {
        std::fprintf(stderr, "usage: httpcheck URL TIMEOUT_MS [ABORT_AFTER_MS]\n");
        return 2;
    }
    const std::string url = torvik::win32::GbkFromWide(argv[1]);

    torvik::win32::Win32HttpClient client;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool answered = false;
    long long elapsedMs = 0;
    const auto start = std::chrono::steady_clock::now();
    std::thread worker([&] {
        const bool answer = client.Get(url, static_cast<unsigned>(timeoutMs));
        std::lock_guard<std::mutex> lock(mutex);
        answered = answer;
        elapsedMs = MsSince(start);
        done = true;
        finished.notify_all();
    });
    if (argc == 4) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!finished.wait_for(lock, std::chrono::milliseconds(abortAfterMs), [&] { return done; })) {
            lock.unlock();
            client.Abort();
            std::printf("aborted at %lld ms\n", MsSince(start));
        }
    }
    worker.join();
    std::printf("answer %s in %lld ms\n", answered ? "yes" : "no", elapsedMs);
    std::fflush(stdout);
    return answered ? 0 : 1;
}
