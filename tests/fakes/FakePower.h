// The system's power management: every execution-state request in order.
#pragma once

#include <vector>

#include "platform/Power.h"

namespace torvik::testing {

class FakePower : public Power {
public:
    bool refuse = false;
    std::vector<bool> requests;  // true: system required; false: released
    bool systemRequired = false;  // the state in force

    bool SetSystemRequired(bool required) override {
        requests.push_back(required);
        if (refuse) return false;
        systemRequired = required;
        return true;
    }
};

}  // namespace torvik::testing
