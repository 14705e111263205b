// The system's power management, as far as a supervisor needs it.
#pragma once

namespace torvik {

class Power {
public:
    virtual ~Power() = default;
    // Keeps the system out of sleep (true) until released (false); the request
    // belongs to the calling thread. False when the system refused it.
    virtual bool SetSystemRequired(bool required) = 0;
};

}  // namespace torvik
