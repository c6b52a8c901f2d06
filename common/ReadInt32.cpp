/*
 * Both 32-bit readers rest on ReadInt64's strtoll parse: ReadInt32 calls it directly and keeps the
 * failure kind, ReadConfigInt32 goes through StollS and returns a bool.
 */
#include "ReadInt32.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "StollS.h"

namespace DE {

NumberReading ReadInt64(const std::string& text, long long& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll never resets errno, so an ERANGE left by an earlier call would reject a good number.
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    if (end == begin) return NumberReading::kNotANumber;
    // On overflow strtoll returns the nearest limit, so only errno tells 9223372036854775808 from
    // a genuine 9223372036854775807.
    if (errno == ERANGE) return NumberReading::kOutOf64Bits;
    value = number;
    return NumberReading::kOk;
}

NumberReading ReadInt32(const std::string& text, int32_t& value) {
    long long number = 0;
    const NumberReading reading = ReadInt64(text, number);
    if (reading != NumberReading::kOk) return reading;
    if (number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max()) {
        return NumberReading::kOutOf32Bits;
    }
    value = static_cast<int32_t>(number);
    return NumberReading::kOk;
}

bool ReadConfigInt32(const std::string& text, int32_t& value) {
    long long number = 0;
    // StollS logs its own failures; "2147483648" passes it and is refused here without a log line.
    if (!StollS(text, number) || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

}  // namespace DE
