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
//
// The same fields give the same instant on every call, whatever was converted before and on
// whichever thread. A reading that names one instant gets the C library's answer. A reading
// that a change of the zone's offset repeats (two instants) or skips (none) gets, on POSIX, the
// instant under the offset before or after the change chosen by this rule:
// - where the two offsets differ in tm_isdst and the request asks for one kind (tm_isdst 0 or
//   positive), the offset of that kind, as the C library does: in a fall-back, 0 names the
//   standard-time instant and 1 the summer-time one; in a spring-forward gap, 0 reads the time
//   as standard time (one hour on), 1 as summer time (one hour back);
// - otherwise (a change of standard offset, such as Pyongyang's in 2015, a change between two
//   offsets of one kind, or tm_isdst negative) the later of the two instants: in a repeated hour
//   the instant under the offset in force after the change, in a skipped one the instant under
//   the offset before it (the reading moved on by the length of the skip).
// `local` is normalised to the reading of the instant chosen. Windows: _mktime64 keeps nothing
// between calls and knows one standard offset and its summer-time rule per zone, so its answer
// depends on the fields and the zone alone.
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
