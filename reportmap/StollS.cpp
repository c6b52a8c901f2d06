/*
 * Turns the decimal number at the start of a text into a long long; on failure it logs the reason,
 * returns false and leaves the output unchanged.
 */
#include "StollS.h"

#include <cerrno>
#include <cstdlib>

#include "LogLine.h"

namespace DE {

bool StollS(const std::string& text, long long& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll never clears errno, so a stale ERANGE would fail a valid number.
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    const char* failure = nullptr;
    if (end == begin) {
        failure = "invalid stoll argument";
    } else if (errno == ERANGE) {
        failure = "stoll argument out of range";
    }
    if (failure != nullptr) {
        logline::Write(LOG_LEVEL_ERROR, L"DE::StollS", "stoll exception: ", failure);
        return false;
    }
    value = number;
    return true;
}

}  // namespace DE
