// POSIX side of the time seam.
//
// localtime_r and mktime give the answers; what they cost is the reason for the rest of this
// file. Both take the C library's process-wide time-zone lock, and mktime re-reads the TZ
// variable and, with TZ unset, checks /etc/localtime on every call. So each thread remembers, per
// conversion, one hour over which the C library's answer is a fixed offset: for LocalTime64 an
// hour of UTC, for MkTime64 an hour of local wall-clock time and one kind of tm_isdst request.
// An hour is remembered only when the C library's answers at five points across it (its first
// second, every quarter hour, its last second) agree on the offset, the zone's abbreviation,
// tm_isdst and tm_gmtoff, and when our own field arithmetic reproduces each answer field by
// field. Zones change their offset at most once within any hour, so an hour whose first and last
// seconds agree holds no change; the inner points only double-check that. An hour that fails any
// check (a change of offset inside it, a time that a change skips or repeats, leap seconds) is
// not remembered, and every conversion in it goes to the C library. Nor are mktime requests with a
// negative tm_isdst.
//
// One text, one instant: for a reading that a change of offset repeats or skips, glibc's mktime
// picks by the offset of its own previous answer (process-wide), so its answer depends on what
// was converted before. Such readings never reach mktime: ChangeNear finds the change with
// localtime_r (whose answers depend on the instant alone) and Resolve applies the rule written in
// Time64.h. An hour of wall-clock time that any change of offset touches is never remembered.
//
// What a remembered hour is tied to: the value of TZ at the time (compared byte for byte on every
// call; a change forgets both hours and makes the C library re-read the zone), and, with TZ
// unset, the identity of the system's zone file /etc/localtime (device, inode, size and
// modification time, as the C library itself tells a changed file). Each thread looks at that
// identity at most once per second of the clock, on its first call in a new second: a change of
// the system zone is followed within a second of it, where mktime, which looks on every call,
// follows it at once (and localtime_r only after someone calls tzset or mktime). With TZ set, the
// C library reads the zone file once per value of TZ, and so does this file.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "port/Time64.h"

namespace port {
namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
// Beyond this many seconds from 1970 (about 300,000 years) every conversion goes to the C
// library, which knows where its own range ends.
constexpr int64_t kFastRange = int64_t{10000000000000};
// The offsets inside an hour at which the C library's answers are compared.
constexpr int64_t kProbes[] = {0, 900, 1800, 2700, 3599};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1970-01-01 to year-month-day of the proleptic Gregorian calendar (month 1 to 12).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The calendar fields (not tm_isdst, tm_gmtoff, tm_zone) of `local` seconds of wall-clock time.
void Fields(int64_t local, std::tm& out) {
    const int64_t days = FloorDiv(local, kDay);
    const int64_t second = local - days * kDay;
    const int64_t z = days + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2);
    out.tm_sec = static_cast<int>(second % 60);
    out.tm_min = static_cast<int>(second / 60 % 60);
    out.tm_hour = static_cast<int>(second / kHour);
    out.tm_mday = static_cast<int>(day);
    out.tm_mon = static_cast<int>(month - 1);
    out.tm_year = static_cast<int>(year - 1900);
    out.tm_wday = static_cast<int>(days - FloorDiv(days + 4, 7) * 7 + 4);
    out.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
}

// The wall-clock seconds that mktime reads from `local`'s fields, carrying out-of-range months
// into years and everything else linearly, as mktime does.
int64_t LocalSeconds(const std::tm& local) {
    const int64_t months = int64_t{local.tm_mon};
    const int64_t year = int64_t{local.tm_year} + 1900 + FloorDiv(months, 12);
    const int64_t month = months - FloorDiv(months, 12) * 12;
    const int64_t days = DaysFromCivil(year, month + 1, 1) + local.tm_mday - 1;
    return days * kDay + int64_t{local.tm_hour} * kHour + int64_t{local.tm_min} * 60 + local.tm_sec;
}

bool SameFields(const std::tm& a, const std::tm& b) {
    return a.tm_sec == b.tm_sec && a.tm_min == b.tm_min && a.tm_hour == b.tm_hour &&
           a.tm_mday == b.tm_mday && a.tm_mon == b.tm_mon && a.tm_year == b.tm_year &&
           a.tm_wday == b.tm_wday && a.tm_yday == b.tm_yday;
}

// One hour over which the C library's answer is a fixed offset.
struct Hour {
    bool valid;
    int64_t start;   // first second of the hour, in the conversion's input scale
    int64_t offset;  // output - input for mktime (seconds), tm_gmtoff for localtime_r
    int isdst;       // the answer's tm_isdst
    long gmtoff;     // the answer's tm_gmtoff
    const char* zone;
    int request;  // mktime only: the kind of tm_isdst asked for (-1, 0, 1)
    // mktime only: the answer for the hour's first second. The answers' readings are the hour's
    // readings moved by one amount, so when that is whole hours, every answer of the hour shares
    // this one's date and hour and differs in tm_min and tm_sec alone.
    std::tm first;
};

// What tells one version of the system's zone file from another; all zero when it is missing.
struct ZoneFile {
    dev_t device;
    ino_t inode;
    off_t size;
    time_t modified;
    long modifiedNs;
};

bool operator==(const ZoneFile& a, const ZoneFile& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified && a.modifiedNs == b.modifiedNs;
}

// The file the C library reads with TZ unset.
constexpr const char kSystemZone[] = "/etc/localtime";

ZoneFile SystemZoneFile() {
    struct stat seen {};
    if (stat(kSystemZone, &seen) != 0) return ZoneFile{};
    return ZoneFile{seen.st_dev, seen.st_ino, seen.st_size, seen.st_mtim.tv_sec,
                    seen.st_mtim.tv_nsec};
}

// Per thread: the TZ value the hours belong to (with TZ unset, the system zone file and when it
// was last looked at) and the two hours. Trivially destructible, so that no thread-exit handler
// keeps the library loaded.
struct ThreadCache {
    bool primed;
    bool tzSet;
    bool tzTooLong;
    char tz[256];
    ZoneFile systemZone;
    time_t systemZoneSeenAt;
    Hour local;   // LocalTime64
    Hour mktime;  // MkTime64
    ConversionCounts counts;
};

thread_local ThreadCache cache;

// Looks at the system zone file now and remembers what it saw; false when that differs from what
// this thread saw before.
bool LookAtSystemZone(time_t now) {
    cache.systemZoneSeenAt = now;
    const ZoneFile seen = SystemZoneFile();
    ++cache.counts.systemZoneLooks;
    if (seen == cache.systemZone) return true;
    cache.systemZone = seen;
    return false;
}

// With TZ unset: false when the system zone file changed since this thread last looked, which it
// does at most once per second.
bool SystemZoneUnchanged() {
    const time_t now = time(nullptr);
    return now == cache.systemZoneSeenAt || LookAtSystemZone(now);
}

// Brings the cache up to the current TZ value. False when TZ is too long to remember, so that
// nothing is taken from the cache.
bool CheckZone() {
    // The same read of TZ that localtime_r and mktime make themselves (through tzset); a host
    // that changes the environment while other threads run breaks those as much as this.
    const char* tz = std::getenv("TZ");  // NOLINT(concurrency-mt-unsafe)
    const bool set = tz != nullptr;
    const bool newlyUnset = !set && !(cache.primed && !cache.tzSet);
    if (cache.primed && set == cache.tzSet &&
        (set ? std::strcmp(tz, cache.tz) == 0 : SystemZoneUnchanged())) {
        return !cache.tzTooLong;
    }
    // Newly unset: what tzset below reads is the file as it is now.
    if (newlyUnset) LookAtSystemZone(time(nullptr));
    cache.primed = true;
    cache.tzSet = set;
    cache.local.valid = false;
    cache.mktime.valid = false;
    const size_t length = set ? std::strlen(tz) : 0;
    cache.tzTooLong = length >= sizeof(cache.tz);
    if (set && !cache.tzTooLong) std::memcpy(cache.tz, tz, length + 1);
    if (cache.tzTooLong) cache.primed = false;
    // localtime_r reads the zone only once per process unless someone calls tzset.
    tzset();
    return !cache.tzTooLong;
}

void Answer(const Hour& hour, int64_t outputLocal, std::tm& out) {
    Fields(outputLocal, out);
    out.tm_isdst = hour.isdst;
    out.tm_gmtoff = hour.gmtoff;
    out.tm_zone = hour.zone;
}

// The kind of request that `isdst` makes of mktime: negative, zero or positive.
int Request(int isdst) { return isdst < 0 ? -1 : (isdst > 0 ? 1 : 0); }

// Remembers the UTC hour that starts at `start` when localtime_r is one offset across it.
void LearnLocalHour(int64_t start) {
    Hour hour{};
    for (size_t i = 0; i < sizeof(kProbes) / sizeof(kProbes[0]); ++i) {
        const time_t t = static_cast<time_t>(start + kProbes[i]);
        std::tm answer{};
        if (localtime_r(&t, &answer) == nullptr) return;
        if (i == 0) {
            hour = {true,           start, answer.tm_gmtoff, answer.tm_isdst, answer.tm_gmtoff,
                    answer.tm_zone, 0,     std::tm{}};
        } else if (answer.tm_gmtoff != hour.gmtoff || answer.tm_isdst != hour.isdst ||
                   answer.tm_zone != hour.zone) {
            return;
        }
        std::tm ours{};
        Fields(start + kProbes[i] + hour.offset, ours);
        if (!SameFields(ours, answer)) return;
    }
    cache.local = hour;
}

// No zone's offset from UTC is this large, so a change of offset further than this from an
// instant cannot make that instant's wall-clock reading repeat or vanish.
constexpr int64_t kReach = 16 * kHour;
// The spacing of the probes that look for changes of offset near a wall-clock hour.
constexpr int64_t kScanStep = 3 * kHour;

// The wall-clock seconds that localtime_r gives for `t` (leap seconds included), and its offset.
bool Reading(int64_t t, int64_t& wall, long& gmtoff, int& isdst) {
    const time_t at = static_cast<time_t>(t);
    std::tm answer{};
    if (localtime_r(&at, &answer) == nullptr) return false;
    wall = LocalSeconds(answer);
    gmtoff = answer.tm_gmtoff;
    isdst = answer.tm_isdst;
    return true;
}

long OffsetAt(int64_t t) {
    int64_t wall = 0;
    long gmtoff = 0;
    int isdst = 0;
    // A failed reading counts as an offset of its own, so that the search stops at it.
    return Reading(t, wall, gmtoff, isdst) ? gmtoff : LONG_MIN;
}

// A change of offset: the first instant under the new offset and the wall-clock readings that
// meet there. Readings in [min(wallBefore, wallAfter), max(...)) are repeated (wallAfter is the
// smaller) or skipped (wallBefore is).
struct Change {
    int64_t at;
    int64_t wallBefore;  // one past the reading of the last instant before the change
    int64_t wallAfter;   // the reading of `at`
    int isdstBefore;
    int isdstAfter;
};

bool Touches(const Change& change, int64_t wallFrom, int64_t wallTo) {
    const int64_t low = change.wallAfter < change.wallBefore ? change.wallAfter : change.wallBefore;
    const int64_t high =
        change.wallAfter < change.wallBefore ? change.wallBefore : change.wallAfter;
    return low < wallTo && wallFrom < high;
}

// The change of offset between `low` and `high` (offsets differ at the two), found by halving.
bool ChangeBetween(int64_t low, int64_t high, Change& out) {
    const long before = OffsetAt(low);
    while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        (OffsetAt(middle) == before ? low : high) = middle;
    }
    int64_t wall = 0;
    long gmtoff = 0;
    out.at = high;
    if (!Reading(high - 1, wall, gmtoff, out.isdstBefore)) return false;
    out.wallBefore = wall + 1;
    return Reading(high, out.wallAfter, gmtoff, out.isdstAfter);
}

// The first change of offset that repeats or skips a reading in [wallFrom, wallTo), looked for
// by probes kScanStep apart over every instant such a change could happen at.
bool ChangeNear(int64_t wallFrom, int64_t wallTo, Change& out) {
    const int64_t from = wallFrom - kReach;
    const int64_t to = wallTo + kReach;
    long previous = OffsetAt(from);
    for (int64_t low = from; low < to;) {
        const int64_t high = low + kScanStep < to ? low + kScanStep : to;
        const long next = OffsetAt(high);
        if (next != previous && ChangeBetween(low, high, out)) {
            if (Touches(out, wallFrom, wallTo)) return true;
            // More than one change in this step: look on from the one found.
            if (out.at < high && OffsetAt(out.at) != next) {
                previous = OffsetAt(out.at);
                low = out.at;
                continue;
            }
        }
        previous = next;
        low = high;
    }
    return false;
}

// The one answer for a reading `wall` that `change` repeats or skips. Of the instants that the
// offsets before and after the change give, the one whose tm_isdst is the kind requested when
// the two differ in kind, and otherwise the later one: in a repeated hour the instant under the
// offset after the change, in a skipped one the instant under the offset before it (the reading
// moved on by the length of the skip). `local` is normalised to that instant's reading.
int64_t Resolve(const Change& change, int64_t wall, int request, std::tm& local) {
    const int64_t underBefore = change.at - change.wallBefore + wall;
    const int64_t underAfter = change.at + wall - change.wallAfter;
    const bool kindsDiffer = (change.isdstBefore > 0) != (change.isdstAfter > 0);
    int64_t result = underBefore > underAfter ? underBefore : underAfter;
    if (request >= 0 && kindsDiffer) {
        result = (change.isdstBefore > 0) == (request > 0) ? underBefore : underAfter;
    }
    const time_t t = static_cast<time_t>(result);
    if (localtime_r(&t, &local) == nullptr) return -1;
    return result;
}

// Remembers the wall-clock hour that starts at `start`, for requests of kind `request`, when
// mktime gives one offset and one kind of answer across it.
void LearnMkTimeHour(int64_t start, int request) {
    Hour hour{};
    for (size_t i = 0; i < sizeof(kProbes) / sizeof(kProbes[0]); ++i) {
        const int64_t wall = start + kProbes[i];
        std::tm fields{};
        Fields(wall, fields);
        fields.tm_isdst = request;
        const time_t t = mktime(&fields);
        if (t == static_cast<time_t>(-1)) return;
        const int64_t offset = static_cast<int64_t>(t) - wall;
        if (i == 0) {
            hour = {true,           start,   offset,   fields.tm_isdst, fields.tm_gmtoff,
                    fields.tm_zone, request, std::tm{}};
        } else if (offset != hour.offset || fields.tm_isdst != hour.isdst ||
                   fields.tm_gmtoff != hour.gmtoff || fields.tm_zone != hour.zone) {
            return;
        }
        std::tm ours{};
        Fields(static_cast<int64_t>(t) + fields.tm_gmtoff, ours);
        if (!SameFields(ours, fields)) return;
    }
    Answer(hour, start + hour.offset + hour.gmtoff, hour.first);
    cache.mktime = hour;
}

}  // namespace

ConversionCounts ThreadConversionCounts() { return cache.counts; }

int64_t Time64() {
    const time_t now = time(nullptr);
    return now == static_cast<time_t>(-1) ? -1 : static_cast<int64_t>(now);
}

bool LocalTime64(int64_t seconds, std::tm& out) {
    if (seconds <= -kFastRange || seconds >= kFastRange || !CheckZone()) {
        const time_t t = static_cast<time_t>(seconds);
        return localtime_r(&t, &out) != nullptr;
    }
    const int64_t start = FloorDiv(seconds, kHour) * kHour;
    if (!cache.local.valid || cache.local.start != start) {
        cache.local.valid = false;
        LearnLocalHour(start);
        if (!cache.local.valid) {
            const time_t t = static_cast<time_t>(seconds);
            return localtime_r(&t, &out) != nullptr;
        }
    }
    Answer(cache.local, seconds + cache.local.offset, out);
    ++cache.counts.remembered;
    return true;
}

int64_t MkTime64(std::tm& local) {
    const int64_t wall = LocalSeconds(local);
    if (wall <= -kFastRange || wall >= kFastRange) return static_cast<int64_t>(mktime(&local));
    const bool zoneKnown = CheckZone();
    const int64_t start = FloorDiv(wall, kHour) * kHour;
    const int request = Request(local.tm_isdst);
    if (zoneKnown && cache.mktime.valid && cache.mktime.start == start &&
        cache.mktime.request == request) {
        const int64_t result = wall + cache.mktime.offset;
        if (cache.mktime.first.tm_min == 0 && cache.mktime.first.tm_sec == 0) {
            const int64_t into = wall - start;
            local = cache.mktime.first;
            local.tm_min = static_cast<int>(into / 60);
            local.tm_sec = static_cast<int>(into % 60);
        } else {
            Answer(cache.mktime, result + cache.mktime.gmtoff, local);
        }
        ++cache.counts.remembered;
        return result;
    }
    cache.mktime.valid = false;
    // Where a change of offset repeats or skips readings in this hour, mktime's pick depends on
    // the calls made before (glibc starts from the offset of its previous answer), so readings
    // that change touches get the one answer of Resolve, and the hour is not remembered.
    Change change{};
    const bool nearChange = ChangeNear(start, start + kHour, change);
    if (nearChange && Touches(change, wall, wall + 1)) return Resolve(change, wall, request, local);
    // Every other reading names one instant, and mktime finds it whatever it did before.
    const int64_t result = static_cast<int64_t>(mktime(&local));
    if (zoneKnown && !nearChange && request >= 0) LearnMkTimeHour(start, request);
    return result;
}

}  // namespace port
