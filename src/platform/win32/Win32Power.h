// Sleep prevention through the thread's execution state.
#pragma once

#include "platform/Power.h"

namespace torvik::win32 {

class Win32Power : public Power {
public:
    bool SetSystemRequired(bool required) override;
};

}  // namespace torvik::win32
