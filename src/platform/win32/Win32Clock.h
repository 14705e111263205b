/*
 * Windows implementation of the Clock interface; each override is a thin wrapper over Win32 time
 * calls.
 */
#pragma once

#include "platform/Clock.h"

namespace torvik::win32 {

class Win32Clock : public Clock {
public:
    LocalTime Now() override;
    void Pause(unsigned milliseconds) override;
    long long MonotonicMs() override;
    long long UtcSeconds() override;
    LocalTime LocalAt(long long utcSeconds) override;
    bool UtcOf(const LocalTime& local, long long& utcSeconds) override;
};

}  // namespace torvik::win32
