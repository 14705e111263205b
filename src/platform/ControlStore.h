// Stand-in until the mirror branch lands: only the state types the agent reads.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace torvik {

struct ControlState {
    std::string text;
    bool enabled = true, visible = true;
    int check = 0, sliderMin = 0, sliderMax = 100, sliderPos = 0;
    std::vector<std::string> lines;
};

class ControlStore {
public:
    struct MenuState {
        int command = 0;
        std::string text;
        bool checked = false, enabled = true;
    };
};

}  // namespace torvik
