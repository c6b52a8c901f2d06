// The library's one seam over the runtime's 64-bit time functions.
//
// Windows: _time64, _localtime64_s and _mktime64. POSIX: time, localtime_r and mktime. Times are
// signed 64-bit counts of seconds since 1970-01-01 00:00:00 UTC.
#pragma once

#include <cstdint>
#include <ctime>

namespace port {

// The current calendar time, or -1 when the clock cannot be read.
int64_t Time64();

// Converts `seconds` to local broken-down time with the process's time-zone settings.
// False when the conversion reports an error; `out` is then unspecified.
bool LocalTime64(int64_t seconds, std::tm& out);

// Converts local broken-down time to calendar time, carrying fields that are out of range into
// the next larger unit (mktime rules) and normalising `local`. -1 when the instant cannot be
// represented.
int64_t MkTime64(std::tm& local);

// What the calling thread's conversions have done so far, for the tests of what makes them fast
// (the POSIX file's remembered hours and its look at the system zone at most once a second).
// The Windows file remembers nothing and counts nothing.
struct ConversionCounts {
    unsigned long long remembered;       // answers given from a remembered hour
    unsigned long long systemZoneLooks;  // looks at the system zone file, with TZ unset
};
ConversionCounts ThreadConversionCounts();

}  // namespace port
