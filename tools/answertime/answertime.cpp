// How long a window takes to answer a message: sends WM_NULL to the window with the
// given caption over and over for a number of seconds and prints the round trips.
//   answertime CAPTION SECONDS [PAUSE_MS]
// Prints "samples N", "p50 MS", "p99 MS", "max MS" and "over-100 N", "over-250 N";
// exit code 1 when the window cannot be found.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: answertime CAPTION SECONDS [PAUSE_MS]\n");
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const DWORD pauseMs = argc > 3 ? static_cast<DWORD>(std::atoi(argv[3])) : 20;
    HWND window = FindWindowA(nullptr, argv[1]);
    if (!window) {
        std::fprintf(stderr, "answertime: no window titled \"%s\"\n", argv[1]);
        return 1;
    }
    LARGE_INTEGER frequency, start, before, after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    std::vector<double> roundTrips;
    for (;;) {
        QueryPerformanceCounter(&before);
        if (static_cast<double>(before.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart) >= seconds)
            break;
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) {
            if (!IsWindow(window)) break;  // the window went away
        }
        QueryPerformanceCounter(&after);
        roundTrips.push_back(1000.0 * static_cast<double>(after.QuadPart - before.QuadPart) /
                             static_cast<double>(frequency.QuadPart));
        Sleep(pauseMs);
    }
    if (roundTrips.empty()) {
        std::printf("samples 0\n");
        return 0;
    }
    const auto over = [&](double limit) {
        return std::count_if(roundTrips.begin(), roundTrips.end(), [limit](double ms) { return ms > limit; });
    };
    std::printf("samples %zu\np50 %.1f\np99 %.1f\nmax %.1f\nover-100 %ld\nover-250 %ld\n", roundTrips.size(),
                Percentile(roundTrips, 0.5), Percentile(roundTrips, 0.99),
                *std::max_element(roundTrips.begin(), roundTrips.end()), static_cast<long>(over(100)),
                static_cast<long>(over(250)));
    return 0;
}
