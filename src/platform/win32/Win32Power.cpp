#include "platform/win32/Win32Power.h"

#include <windows.h>

namespace torvik::win32 {

// ES_CONTINUOUS keeps the state until the next ES_CONTINUOUS call: with
// ES_SYSTEM_REQUIRED the system does not idle to sleep; without it, it may again.
bool Win32Power::SetSystemRequired(bool required) {
    const EXECUTION_STATE state = ES_CONTINUOUS | (required ? ES_SYSTEM_REQUIRED : 0);
    return SetThreadExecutionState(state) != 0;
}

}  // namespace torvik::win32
