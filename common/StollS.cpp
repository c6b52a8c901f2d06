/*
 * Wraps ReadInt64 for callers that need only success or failure, logging the reason for a failure.
 */
#include "StollS.h"

#include "LogLine.h"
#include "ReadInt32.h"

namespace DE {

bool StollS(const std::string& text, long long& value) {
    const NumberReading reading = ReadInt64(text, value);
    if (reading == NumberReading::kOk) return true;
    // ReadInt64 never gives kOutOf32Bits, so the other case is always 64-bit overflow.
    const char* failure = reading == NumberReading::kNotANumber ? "invalid stoll argument"
                                                                : "stoll argument out of range";
    logline::Write(LOG_LEVEL_ERROR, L"DE::StollS", "stoll exception: ", failure);
    return false;
}

}  // namespace DE
