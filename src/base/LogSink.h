// Where a component's log lines go: the run log in the program, a recorder in tests.
#pragma once

#include <string>

namespace torvik {

class LogSink {
public:
    virtual ~LogSink() = default;
    // One timestamped line; on the disk when this returns.
    virtual void AppendLog(const std::string& message) = 0;
};

}  // namespace torvik
