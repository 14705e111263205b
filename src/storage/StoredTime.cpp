/*
 * Reads a stored time as UTC first; only failing that, as local fields the clock converts.
 */
#include "storage/StoredTime.h"

namespace torvik {

bool ParseStoredTime(const std::string& text, Clock& clock, long long& utcSeconds) {
    if (ParseUtcTime(text, utcSeconds)) return true;
    LocalTime local;
    return ParseLocalFields(text, local) && clock.UtcOf(local, utcSeconds);
}

}  // namespace torvik
