// The POSIX time seam against the C library it stands for: every field of every answer, over
// instants around the offset changes of zones with summer time of one hour, of half an hour and
// of none, before and after 1970, and with the zone changed between calls.
#include "port/Time64.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

void SetZone(const char* zone) {
    ASSERT_EQ(setenv("TZ", zone, 1), 0);
    tzset();
}

std::string Describe(const std::tm& t) {
    char text[160];
    std::snprintf(text, sizeof(text),
                  "%04lld-%02d-%02d %02d:%02d:%02d wday %d yday %d dst %d %+ld %s",
                  t.tm_year + 1900LL, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  t.tm_wday, t.tm_yday, t.tm_isdst, t.tm_gmtoff, t.tm_zone ? t.tm_zone : "(null)");
    return text;
}

bool Same(const std::tm& a, const std::tm& b) { return Describe(a) == Describe(b); }

// The instants in [from, to) at which localtime_r's offset or daylight flag changes.
std::vector<int64_t> Changes(int64_t from, int64_t to) {
    std::vector<int64_t> changes;
    auto at = [](int64_t s) {
        const time_t t = static_cast<time_t>(s);
        std::tm out{};
        localtime_r(&t, &out);
        return out.tm_gmtoff * 2 + (out.tm_isdst > 0);
    };
    long before = at(from);
    for (int64_t s = from + 1800; s < to; s += 1800) {
        const long now = at(s);
        if (now == before) continue;
        int64_t low = s - 1800, high = s;  // at(low) == before, at(high) != before
        while (high - low > 1) {
            const int64_t middle = low + (high - low) / 2;
            (at(middle) == before ? low : high) = middle;
        }
        changes.push_back(high);
        before = now;
    }
    return changes;
}

// How many instants read as `wall`'s fields: 1, or 2 for a repeated reading, 0 for a skipped one.
int Readings(const std::tm& wall) {
    std::tm copy = wall;
    const int64_t seconds = static_cast<int64_t>(timegm(&copy));
    std::vector<long> offsets;
    for (int64_t t = seconds - 16 * 3600; t <= seconds + 16 * 3600; t += 600) {
        const time_t at = static_cast<time_t>(t);
        std::tm out{};
        localtime_r(&at, &out);
        if (std::find(offsets.begin(), offsets.end(), out.tm_gmtoff) == offsets.end()) {
            offsets.push_back(out.tm_gmtoff);
        }
    }
    int readings = 0;
    for (const long offset : offsets) {
        const time_t at = static_cast<time_t>(seconds - offset);
        std::tm out{};
        localtime_r(&at, &out);
        readings += timegm(&out) == static_cast<time_t>(seconds);
    }
    return readings;
}

// 00:00:00 UTC on 1 January of `year`.
int64_t YearStart(int year) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mday = 1;
    return static_cast<int64_t>(timegm(&fields));
}

struct Zone {
    const char* name;
    std::vector<int> years;
    size_t leastChanges;  // over those years, so that a zone file that is missing shows
};

const std::vector<Zone> kZones = {
    {"Europe/Berlin", {1916, 1945, 1949, 2024, 2038}, 12},
    {"America/New_York", {1918, 1945, 1967, 2007, 2024}, 8},
    {"Australia/Lord_Howe", {1981, 1985, 2024}, 6},
    {"Asia/Kolkata", {1941, 1942, 1945, 2024}, 2},
    {"UTC", {1900, 1969, 1970, 2024}, 0},
};

// Instants around each change of each zone, and a sweep over each year.
std::vector<int64_t> Instants(const Zone& zone, size_t& changes) {
    std::vector<int64_t> instants;
    changes = 0;
    for (const int year : zone.years) {
        const int64_t start = YearStart(year);
        const int64_t end = YearStart(year + 1);
        for (const int64_t change : Changes(start, end)) {
            ++changes;
            for (int64_t d = -3 * 3600; d <= 3 * 3600; d += 419) instants.push_back(change + d);
            for (const int64_t d : {-3601, -3600, -1801, -1800, -1, 0, 1, 1799, 1800, 3599, 3600}) {
                instants.push_back(change + d);
            }
        }
        for (int64_t s = start - 7; s < end; s += 5 * 86400 + 3607) instants.push_back(s);
    }
    return instants;
}

}  // namespace

TEST(Time64Test, LocalTimeEqualsTheCLibraryAroundEveryChange) {
    for (const Zone& zone : kZones) {
        SetZone(zone.name);
        size_t changes = 0;
        const std::vector<int64_t> instants = Instants(zone, changes);
        EXPECT_GE(changes, zone.leastChanges) << zone.name;
        // Forwards, then backwards, so that remembered hours are left in both directions.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < instants.size(); ++i) {
                const int64_t s = instants[pass == 0 ? i : instants.size() - 1 - i];
                std::tm ours{};
                std::tm theirs{};
                const time_t t = static_cast<time_t>(s);
                ASSERT_TRUE(port::LocalTime64(s, ours)) << zone.name << " " << s;
                ASSERT_NE(localtime_r(&t, &theirs), nullptr);
                ASSERT_TRUE(Same(ours, theirs)) << zone.name << " " << s << ": " << Describe(ours)
                                                << " against " << Describe(theirs);
            }
        }
    }
}

TEST(Time64Test, MkTimeEqualsTheCLibraryForEveryDaylightRequest) {
    for (const Zone& zone : kZones) {
        SetZone(zone.name);
        size_t changes = 0;
        const std::vector<int64_t> instants = Instants(zone, changes);
        for (const int64_t s : instants) {
            // The wall-clock reading of the instant under the offsets on either side of it,
            // so that skipped and repeated readings come up.
            for (const int64_t shift : {int64_t{0}, int64_t{-3600}, int64_t{1800}}) {
                // Every kind of request for the same reading in turn, so that an hour remembered
                // for one kind is never taken for another.
                for (const int isdst : {0, 1, -1, 0}) {
                    const time_t t = static_cast<time_t>(s + shift);
                    std::tm fields{};
                    localtime_r(&t, &fields);
                    const time_t back = static_cast<time_t>(s);
                    std::tm wall{};
                    localtime_r(&back, &wall);
                    wall.tm_hour = fields.tm_hour;
                    wall.tm_isdst = isdst;
                    std::tm ours = wall;
                    std::tm theirs = wall;
                    const int64_t a = port::MkTime64(ours);
                    const int64_t b = static_cast<int64_t>(mktime(&theirs));
                    if (a != b && Readings(wall) != 1) {
                        // A repeated or skipped reading, where the C library's pick follows its
                        // earlier calls: ours is the instant it normalises to.
                        const time_t chosen = static_cast<time_t>(a);
                        ASSERT_NE(localtime_r(&chosen, &theirs), nullptr);
                        ASSERT_TRUE(Same(ours, theirs)) << Describe(ours);
                        continue;
                    }
                    ASSERT_EQ(a, b) << zone.name << " isdst " << isdst << " " << Describe(wall);
                    ASSERT_TRUE(Same(ours, theirs))
                        << zone.name << " isdst " << isdst << " " << Describe(ours) << " against "
                        << Describe(theirs);
                }
            }
        }
    }
}

TEST(Time64Test, MkTimeCarriesOutOfRangeFieldsAsTheCLibraryDoes) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    const std::vector<Case> cases = {
        {2024, 13, 5, 7, 8, 9},     {2024, 3, 0, 7, 8, 9},         {2024, 3, 5, 25, 61, 61},
        {2024, -1, 31, 0, 0, 0},    {1969, 12, 31, 23, 59, 59},    {1900, 2, 29, 12, 0, 0},
        {2024, 3, 31, 2, 30, 0},    {2024, 10, 27, 2, 30, 0},      {1601, 1, 1, 0, 0, 0},
        {9999, 99, 99, 99, 99, 99}, {2024, 3, 5, -30, -70, -3700},
    };
    for (const char* zone : {"Europe/Berlin", "Australia/Lord_Howe", "UTC"}) {
        SetZone(zone);
        for (const Case& c : cases) {
            for (int repeat = 0; repeat < 2; ++repeat) {  // the second call meets the cache
                std::tm fields{};
                fields.tm_year = c.year - 1900;
                fields.tm_mon = c.month - 1;
                fields.tm_mday = c.day;
                fields.tm_hour = c.hour;
                fields.tm_min = c.minute;
                fields.tm_sec = c.second;
                std::tm ours = fields;
                std::tm theirs = fields;
                EXPECT_EQ(port::MkTime64(ours), static_cast<int64_t>(mktime(&theirs)))
                    << zone << " " << c.year << "-" << c.month << "-" << c.day;
                EXPECT_TRUE(Same(ours, theirs))
                    << Describe(ours) << " against " << Describe(theirs);
            }
        }
    }
}

// A TZ value of exactly `length` bytes that names the zone file of `zone`.
std::string LongZone(const char* zone, size_t length) {
    std::string path = "/usr/share/zoneinfo/";
    while (path.size() + std::strlen(zone) + 2 <= length) path += "./";
    if (path.size() + std::strlen(zone) < length) path += "/";
    return path + zone;
}

// Sets TZ to each of `zones` in turn and expects every answer of the C library's; `zones` holds
// each value and the hour it gives at 2024-07-01 12:00:00 UTC.
void ExpectEachZoneOnTheNextCall(const std::vector<std::pair<std::string, int>>& zones) {
    const int64_t summer = 1719835200;
    for (const auto& zone : zones) {
        SCOPED_TRACE(zone.first);
        // Only the variable changes; nobody calls tzset before the library's conversions.
        ASSERT_EQ(setenv("TZ", zone.first.c_str(), 1), 0);
        for (int repeat = 0; repeat < 2; ++repeat) {  // the second call meets the cache
            std::tm out{};
            ASSERT_TRUE(port::LocalTime64(summer + repeat, out));
            EXPECT_EQ(out.tm_hour, zone.second);
            std::tm fields{};
            fields.tm_year = 124;
            fields.tm_mon = 6;
            fields.tm_mday = 1;
            fields.tm_hour = zone.second;
            fields.tm_sec = repeat;
            fields.tm_isdst = 0;
            std::tm ours = fields;
            const int64_t result = port::MkTime64(ours);
            tzset();
            std::tm theirs = fields;
            EXPECT_EQ(result, static_cast<int64_t>(mktime(&theirs)));
            EXPECT_TRUE(Same(ours, theirs)) << Describe(ours) << " against " << Describe(theirs);
            const time_t t = static_cast<time_t>(summer + repeat);
            std::tm local{};
            ASSERT_NE(localtime_r(&t, &local), nullptr);
            EXPECT_TRUE(Same(out, local)) << Describe(out) << " against " << Describe(local);
        }
    }
}

TEST(Time64Test, AChangedZoneIsSeenOnTheNextCall) {
    // Values longer than the remembered text go to the C library every time; the two long ones
    // differ only past their first 300 bytes. "Asia" after "Asia/Kolkata" is a prefix of what
    // was remembered before.
    const std::string longNewYork = LongZone("America/New_York", 300);
    const std::vector<std::pair<std::string, int>> zones = {
        {"Asia/Kolkata", 17},
        {"Asia", 12},
        {"Asia/Kolkata", 17},
        {"Europe/Berlin", 14},
        {"America/New_York", 8},
        {"Europe/Berlin", 14},
        {"UTC", 12},
        {"UTC0", 12},
        {"Asia/Kolkata", 17},
        {longNewYork, 8},
        {"Asia/Kolkata", 17},
        {longNewYork, 8},
        {LongZone("Asia/Kolkata", 300), 17},
        {"Europe/Berlin", 14},
        {LongZone("UTC", 255), 12},
        {LongZone("America/New_York", 256), 8},
        {"Europe/Berlin", 14},
    };
    // On a thread of its own, so that the remembered text starts empty whatever ran before.
    std::thread fresh([&] { ExpectEachZoneOnTheNextCall(zones); });
    fresh.join();
}

// Instants and wall-clock fields far from 1970, where the library's own arithmetic would overflow
// or leave the C library's range: the C library answers, failures included.
TEST(Time64Test, FarTimesAreTheCLibrarysToAnswer) {
    SetZone("Europe/Berlin");
    const int64_t kFar = int64_t{10000000000000};
    for (const int64_t s :
         {kFar - 1, kFar, kFar + 1, -kFar + 1, -kFar, -kFar - 1, int64_t{67768036191676799},
          int64_t{67768036191676800}, int64_t{-67768040609740800}, int64_t{-67768040609744000},
          std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
        for (int repeat = 0; repeat < 2; ++repeat) {
            std::tm ours{};
            std::tm theirs{};
            const time_t t = static_cast<time_t>(s);
            const bool answered = port::LocalTime64(s, ours);
            ASSERT_EQ(answered, localtime_r(&t, &theirs) != nullptr) << s;
            if (answered) {
                EXPECT_TRUE(Same(ours, theirs)) << s << ": " << Describe(ours);
            }
        }
    }
    const int kMaxInt = std::numeric_limits<int>::max();
    const int kMinInt = std::numeric_limits<int>::min();
    struct Fields {
        int year, month, day, hour;
    };
    for (const Fields& f : std::vector<Fields>{{kMaxInt, 0, 1, 0},
                                               {kMinInt, 0, 1, 0},
                                               {kMaxInt - 1900, 11, 31, 23},
                                               {316889 - 1900, 0, 1, 0},
                                               {kMaxInt, 24, 1, 0},
                                               {kMinInt, -24, 1, 0},
                                               {2024 - 1900, kMaxInt, kMaxInt, kMaxInt},
                                               {2024 - 1900, kMinInt, kMinInt, kMinInt}}) {
        for (int repeat = 0; repeat < 2; ++repeat) {
            std::tm fields{};
            fields.tm_year = f.year;
            fields.tm_mon = f.month;
            fields.tm_mday = f.day;
            fields.tm_hour = f.hour;
            fields.tm_isdst = 0;
            std::tm ours = fields;
            std::tm theirs = fields;
            const int64_t result = port::MkTime64(ours);
            ASSERT_EQ(result, static_cast<int64_t>(mktime(&theirs))) << f.year << " " << f.month;
            if (result != -1) {
                EXPECT_TRUE(Same(ours, theirs)) << Describe(ours);
            }
        }
    }
}

// What makes the conversions fast: the second and later conversions within one hour are answered
// from the hour remembered, without the C library.
TEST(Time64Test, ConversionsWithinOneHourAreAnsweredFromTheRememberedHour) {
    SetZone("Europe/Berlin");
    const int64_t hour = 1719835200;  // 2024-07-01 12:00:00 UTC, a whole hour
    std::tm out{};
    ASSERT_TRUE(port::LocalTime64(hour + 10, out));
    const unsigned long long before = port::ThreadConversionCounts().remembered;
    for (int64_t s = hour; s < hour + 3600; s += 37) ASSERT_TRUE(port::LocalTime64(s, out));
    EXPECT_EQ(port::ThreadConversionCounts().remembered - before, 98u);

    std::tm fields{};
    fields.tm_year = 124;
    fields.tm_mon = 6;
    fields.tm_mday = 1;
    fields.tm_hour = 14;
    fields.tm_isdst = 1;
    std::tm first = fields;
    port::MkTime64(first);
    const unsigned long long learnt = port::ThreadConversionCounts().remembered;
    for (int second = 0; second < 3600; second += 60) {
        std::tm wall = fields;
        wall.tm_sec = second;
        port::MkTime64(wall);
    }
    EXPECT_EQ(port::ThreadConversionCounts().remembered - learnt, 60u);
}

// What the remembered hours must not cover: a TZ value too long to remember (256 bytes or more)
// and instants beyond 10^13 s of 1970 go to the C library on every call, however often asked.
TEST(Time64Test, LongZonesAndFarTimesAreNeverAnsweredFromARememberedHour) {
    const int64_t summer = 1719835200;  // 2024-07-01 12:00:00 UTC
    const int64_t kFar = int64_t{10000000000000};
    struct Case {
        std::string zone;
        int64_t instant;
        bool remembered;
    };
    const std::vector<Case> cases = {
        {LongZone("Europe/Berlin", 255), summer, true},
        {LongZone("Europe/Berlin", 256), summer, false},
        {LongZone("Europe/Berlin", 300), summer, false},
        {"Europe/Berlin", summer, true},
        {"Europe/Berlin", kFar + 3600, false},
        {"Europe/Berlin", -kFar - 3600, false},
    };
    // On a thread of its own, so that nothing remembered before takes part.
    std::thread fresh([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.zone.size());
            SCOPED_TRACE(c.instant);
            ASSERT_EQ(setenv("TZ", c.zone.c_str(), 1), 0);
            std::tm out{};
            ASSERT_TRUE(port::LocalTime64(c.instant, out));  // learns the hour where it may
            const std::tm fields = out;
            std::tm first = fields;
            port::MkTime64(first);
            const unsigned long long before = port::ThreadConversionCounts().remembered;
            for (int s = 1; s <= 3; ++s) {
                ASSERT_TRUE(port::LocalTime64(c.instant + s, out));
                std::tm wall = fields;
                wall.tm_sec += s;
                port::MkTime64(wall);
            }
            const unsigned long long answered = port::ThreadConversionCounts().remembered - before;
            EXPECT_EQ(answered, c.remembered ? 6u : 0u);
        }
    });
    fresh.join();
}

namespace {

// The system's zone, which the C library reads with TZ unset, as a system's administrator
// changes it: a new file renamed over /etc/localtime. That happens in a child process, in a mount
// namespace of its own whose /etc is an empty memory file system, so that nothing else sees it.
// The child reports through a pipe: what went wrong, or why it could not set up.
constexpr int kCannotSetUp = 77;

bool WriteText(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// Empty when this process now has an /etc of its own; why not otherwise.
std::string PrivateEtc() {
    if (unshare(CLONE_NEWNS) != 0) {
        // Without root: a user namespace of its own gives the process the right to mount.
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return std::string("no mount namespace: ") + std::strerror(errno);
        }
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return "no identity in the user namespace";
        }
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/etc", "tmpfs", 0, "mode=0755") != 0) {
        return std::string("no private /etc: ") + std::strerror(errno);
    }
    return {};
}

// Makes `zone` the system's zone, or leaves the system without one for nullptr.
std::string Install(const char* zone) {
    std::error_code error;
    if (zone == nullptr) {
        std::filesystem::remove("/etc/localtime", error);
    } else {
        std::filesystem::copy_file(std::string("/usr/share/zoneinfo/") + zone, "/etc/localtime.new",
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (!error) std::filesystem::rename("/etc/localtime.new", "/etc/localtime", error);
    }
    return error ? "installing " + std::string(zone ? zone : "no zone") + ": " + error.message()
                 : std::string();
}

// Differences between the library's conversions of the hour around `instant` and the C
// library's, which reads the zone again for tzset and mktime.
std::string Compare(int64_t instant, const char* zone) {
    std::string found;
    for (const int64_t s : {instant, instant + 1, instant + 1799}) {
        std::tm ours{};
        const bool answered = port::LocalTime64(s, ours);
        tzset();
        std::tm theirs{};
        const time_t t = static_cast<time_t>(s);
        localtime_r(&t, &theirs);
        if (!answered || !Same(ours, theirs)) {
            found += std::string(zone ? zone : "no zone") + ": " + Describe(ours) + " against " +
                     Describe(theirs) + "\n";
        }
        // The reading of the instant, and one wall-clock hour the same in every zone, which a
        // remembered hour of the zone before must not answer.
        std::tm fixed{};
        fixed.tm_year = 124;
        fixed.tm_mday = 15;
        fixed.tm_hour = 14;
        fixed.tm_sec = static_cast<int>(s - instant) % 60;
        for (const std::tm& asked : {theirs, fixed}) {
            std::tm wall = asked;
            wall.tm_isdst = 0;
            std::tm theirWall = wall;
            const int64_t ourTime = port::MkTime64(wall);
            if (ourTime != static_cast<int64_t>(mktime(&theirWall)) || !Same(wall, theirWall)) {
                found += std::string(zone ? zone : "no zone") + ": MkTime64 " + Describe(wall) +
                         " against " + Describe(theirWall) + "\n";
            }
        }
    }
    return found;
}

// Runs in the child: the zone switched under remembered hours, then a sweep over a year.
std::string FollowTheSystemZone() {
    if (unsetenv("TZ") != 0) return "unsetenv";
    const int64_t winter = 1705312722;  // 2024-01-15 09:58:42 UTC: 15:28:42 IST, 04:58:42 EST
    std::string found = Install("Asia/Kolkata");
    found += Compare(winter, "Asia/Kolkata");
    int switches = 0;
    for (const char* zone :
         {"America/New_York", static_cast<const char*>(nullptr), "Asia/Kolkata"}) {
        found += Install(zone);
        ++switches;
        // The promise: within a second of the change.
        std::this_thread::sleep_for(std::chrono::milliseconds(1050));
        found += Compare(winter, zone);
    }
    // Switched as most systems do, by pointing the link at another installed zone: back to a
    // file this thread has seen before is a change too.
    for (const char* zone :
         {"Asia/Kolkata", "America/New_York", "Asia/Kolkata", "America/New_York"}) {
        std::error_code error;
        std::filesystem::create_symlink(std::string("/usr/share/zoneinfo/") + zone,
                                        "/etc/localtime.new", error);
        if (!error) std::filesystem::rename("/etc/localtime.new", "/etc/localtime", error);
        if (error) return "linking " + std::string(zone) + ": " + error.message();
        ++switches;
        std::this_thread::sleep_for(std::chrono::milliseconds(1050));
        found += Compare(winter, zone);
    }
    // With TZ unset the answers are the C library's around every change of a year, and the
    // file is looked at no more than once a second.
    found += Install("America/New_York");
    ++switches;
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    tzset();  // for the C library's localtime_r, which Instants asks
    const auto start = std::chrono::steady_clock::now();
    const unsigned long long looks = port::ThreadConversionCounts().systemZoneLooks;
    size_t changes = 0;
    const std::vector<int64_t> sweep = Instants(Zone{"America/New_York", {2024}, 2}, changes);
    const size_t instants = sweep.size();
    for (const int64_t s : sweep) {
        std::tm ours{};
        std::tm theirs{};
        const time_t t = static_cast<time_t>(s);
        if (!port::LocalTime64(s, ours) || localtime_r(&t, &theirs) == nullptr ||
            !Same(ours, theirs)) {
            found += "sweep " + std::to_string(s) + ": " + Describe(ours) + "\n";
            break;
        }
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    const unsigned long long took = port::ThreadConversionCounts().systemZoneLooks - looks;
    if (took > static_cast<unsigned long long>(seconds) + 2) {
        found +=
            std::to_string(took) + " looks at the zone file in " + std::to_string(seconds) + " s\n";
    }
    if (changes < 2) found += "no changes in the sweep\n";
    std::printf(
        "system zone: %d switches followed; %zu instants swept in %lld s with %llu looks "
        "at the zone file\n",
        switches, instants, static_cast<long long>(seconds), took);
    std::fflush(stdout);
    return found;
}

}  // namespace

TEST(Time64Test, WithTZUnsetAChangeOfTheSystemZoneIsFollowedWithinASecond) {
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(channel[0]);
        std::string setUp = PrivateEtc();
        const std::string report = setUp.empty() ? FollowTheSystemZone() : setUp;
        if (write(channel[1], report.data(), report.size()) < 0) _exit(2);
        _exit(!setUp.empty() ? kCannotSetUp : (report.empty() ? 0 : 1));
    }
    close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof(buffer))) > 0;) {
        report.append(buffer, static_cast<size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kCannotSetUp) GTEST_SKIP() << report;
    EXPECT_EQ(WEXITSTATUS(status), 0) << report;
}

namespace {

struct Reading {
    const char* zone;
    int year, month, day, hour, minute, second;
    int isdst;
    int64_t expected;  // the one answer
    const char* why;
};

int64_t Convert(const Reading& r, int dayShift, std::tm* normalised = nullptr) {
    std::tm fields{};
    fields.tm_year = r.year - 1900;
    fields.tm_mon = r.month - 1;
    fields.tm_mday = r.day + dayShift;
    fields.tm_hour = r.hour;
    fields.tm_min = r.minute;
    fields.tm_sec = r.second;
    fields.tm_isdst = r.isdst;
    const int64_t result = port::MkTime64(fields);
    if (normalised != nullptr) *normalised = fields;
    return result;
}

}  // namespace

// Readings that a change of offset repeats or skips have one answer, whatever was converted
// before and on whichever thread: the instant whose tm_isdst was asked for where the two
// instants differ in it, the later one otherwise.
TEST(Time64Test, ARepeatedOrSkippedReadingHasOneAnswerWhateverCameBefore) {
    const std::vector<Reading> readings = {
        {"Asia/Pyongyang", 2015, 8, 14, 23, 59, 59, 0, 1439566199, "repeated: +09 to +0830"},
        {"Asia/Pyongyang", 2018, 5, 4, 23, 45, 0, 0, 1525446900, "skipped: +0830 to +09"},
        {"America/Caracas", 2007, 12, 9, 2, 45, 0, 0, 1197184500, "repeated: -04 to -0430"},
        {"Asia/Almaty", 2024, 2, 29, 23, 0, 0, 0, 1709229600, "repeated: +06 to +05"},
        {"Pacific/Apia", 2011, 12, 30, 12, 0, 0, 0, 1325282400, "skipped day: -10 to +14"},
        {"Europe/Berlin", 2024, 10, 27, 2, 30, 0, 0, 1729992600, "fall-back, standard asked"},
        {"Europe/Berlin", 2024, 10, 27, 2, 30, 0, 1, 1729989000, "fall-back, summer asked"},
        {"Europe/Berlin", 2024, 10, 27, 2, 30, 0, -1, 1729992600, "fall-back, either"},
        {"Europe/Berlin", 2024, 3, 31, 2, 30, 0, 0, 1711848600, "spring-forward, standard"},
        {"Europe/Berlin", 2024, 3, 31, 2, 30, 0, 1, 1711845000, "spring-forward, summer"},
        {"Europe/Berlin", 2024, 3, 31, 2, 30, 0, -1, 1711848600, "spring-forward, either"},
    };
    for (const Reading& r : readings) {
        SCOPED_TRACE(std::string(r.zone) + " " + r.why);
        SetZone(r.zone);
        // Earlier and later dates before the reading, here and on another thread, then the
        // reading again and again (from the second time on a remembered hour could answer).
        for (const int shift : {-1, 1, -2, 2}) {
            Convert(r, shift);
            std::tm normalised{};
            EXPECT_EQ(Convert(r, 0, &normalised), r.expected) << "after a day " << shift;
            const time_t t = static_cast<time_t>(r.expected);
            std::tm read{};
            ASSERT_NE(localtime_r(&t, &read), nullptr);
            EXPECT_TRUE(Same(normalised, read)) << Describe(normalised);
            std::thread other([&] { Convert(r, -shift); });
            other.join();
            EXPECT_EQ(Convert(r, 0), r.expected) << "after another thread's day " << -shift;
        }
    }
}

namespace {

// Converts each instant in turn with LocalTime64 and each wall-clock reading with MkTime64 (for
// both kinds of daylight request), in the order given, so that the first of an hour teaches the
// remembered hour and the rest may be answered from it; every answer must be the C library's.
void ExpectTheCLibrarysAnswers(const std::string& zone, const std::vector<int64_t>& instants,
                               const std::vector<int64_t>& walls,
                               const std::vector<int>& requests = {0, 1}) {
    SCOPED_TRACE(zone);
    ASSERT_EQ(setenv("TZ", zone.c_str(), 1), 0);
    for (const int64_t s : instants) {
        std::tm ours{};
        std::tm theirs{};
        const time_t t = static_cast<time_t>(s);
        ASSERT_TRUE(port::LocalTime64(s, ours));
        ASSERT_NE(localtime_r(&t, &theirs), nullptr);
        EXPECT_TRUE(Same(ours, theirs))
            << s << ": " << Describe(ours) << " against " << Describe(theirs);
    }
    for (const int isdst : requests) {
        for (const int64_t wall : walls) {
            const time_t t = static_cast<time_t>(wall);
            std::tm fields{};
            gmtime_r(&t, &fields);
            fields.tm_isdst = isdst;
            std::tm ours = fields;
            std::tm theirs = fields;
            EXPECT_EQ(port::MkTime64(ours), static_cast<int64_t>(mktime(&theirs)))
                << "isdst " << isdst << " " << Describe(fields);
            EXPECT_TRUE(Same(ours, theirs)) << Describe(ours) << " against " << Describe(theirs);
        }
    }
}

// Builds the zones of `source` with zic (and leap seconds from `leaps` when not empty) into a
// fresh folder; empty when zic failed.
std::string BuildZones(const std::string& source, const std::string& leaps) {
    char folder[] = "/tmp/bigdata-zic-XXXXXX";
    if (mkdtemp(folder) == nullptr) return {};
    const std::string root = folder;
    std::ofstream(root + "/zones") << source;
    std::string command = "zic -d " + root + "/out";
    if (!leaps.empty()) {
        std::ofstream(root + "/leaps") << leaps;
        command += " -L " + root + "/leaps";
    }
    command += " " + root + "/zones 2>&1";
    return std::system(command.c_str()) == 0 ? root + "/out/" : std::string();
}

}  // namespace

// An hour where the offset changes a second after it begins, where only the offset changes
// (abbreviation and tm_isdst stay), where only the abbreviation changes, and a zone with leap
// seconds (where our own field arithmetic is off by their count): none is taken for an hour of
// one answer.
TEST(Time64Test, HoursThatHoldAnyChangeAreNeverRemembered) {
    const int64_t march = 1711846800;  // 2024-03-31 01:00:00 UTC
    // Summer time from 02:00:01 standard time, 01:00:01 UTC: only the hour's first second is
    // standard time.
    ExpectTheCLibrarysAnswers("XST-1XDT,M3.5.0/2:00:01,M10.5.0/3",
                              {march + 5, march, march + 1, march + 3599},
                              {march + 3600 + 5, march + 3600, march + 3600 + 1});

    const std::string zones = BuildZones(
        "Zone Test/OffsetOnly 1:00 - XST 2024 Jul 1 0:30u\n"
        "                     2:00 - XST\n"
        "Zone Test/NameOnly   1:00 - XST 2024 Jul 1 0:30u\n"
        "                     1:00 - YST\n",
        "");
    // Leap seconds apply to every zone of a zic run: this one is built on its own. Its offset's
    // 30 s keep the library's readings, 3 s off, within the C library's minute.
    const std::string leapZones = BuildZones("Zone Test/Leaps 1:00:30 - LST\n",
                                             "Leap 2012 Jun 30 23:59:60 + S\n"
                                             "Leap 2015 Jun 30 23:59:60 + S\n"
                                             "Leap 2016 Dec 31 23:59:60 + S\n");
    ASSERT_FALSE(zones.empty() || leapZones.empty())
        << "zic (libc-bin) could not build the test zones";
    const int64_t july = 1719792000;  // 2024-07-01 00:00:00 UTC; the changes are at 00:30:00
    const std::vector<int64_t> instants = {july + 600, july + 1799, july + 1800, july + 3000};
    // Readings from 01:30 to 02:30 are skipped in Test/OffsetOnly: those are not the C
    // library's to answer alone.
    ExpectTheCLibrarysAnswers(zones + "Test/OffsetOnly", instants,
                              {july + 3600 + 600, july + 3600 + 1799, july + 3600 + 1200});
    ExpectTheCLibrarysAnswers(zones + "Test/NameOnly", instants,
                              {july + 3600 + 600, july + 3600 + 3000, july + 3600 + 1800});
    // Leap seconds: the library's arithmetic is 3 s off here, the C library's answers are not.
    const int64_t later = 1719835200;  // 2024-07-01 12:00:00 UTC
    ExpectTheCLibrarysAnswers(leapZones + "Test/Leaps", {later + 10, later + 20, later + 3599},
                              {later + 3600 + 10, later + 3600 + 20, later + 3600 + 3599});
    std::filesystem::remove_all(std::filesystem::path(leapZones).parent_path().parent_path());
    std::filesystem::remove_all(std::filesystem::path(zones).parent_path().parent_path());
}

// The remembered hour answers a request of each kind with every field of the C library's answer,
// tm_isdst included where it differs from the request (summer time asked in winter and standard
// time in summer), and it answers from the second conversion of the hour on.
TEST(Time64Test, RememberedAnswersAreTheCLibrarysForEachKindOfRequest) {
    SetZone("Europe/Berlin");
    struct Case {
        int month;  // 0 January, 6 July
        int isdst;
    };
    for (const Case& c : std::vector<Case>{{0, 1}, {6, 0}, {0, 0}, {6, 1}}) {
        SCOPED_TRACE(std::to_string(c.month) + " isdst " + std::to_string(c.isdst));
        const unsigned long long before = port::ThreadConversionCounts().remembered;
        for (int minute = 0; minute < 60; ++minute) {
            std::tm fields{};
            fields.tm_year = 124;
            fields.tm_mon = c.month;
            fields.tm_mday = 15;
            fields.tm_hour = 12;
            fields.tm_min = minute;
            fields.tm_sec = minute;
            fields.tm_isdst = c.isdst;
            std::tm ours = fields;
            std::tm theirs = fields;
            ASSERT_EQ(port::MkTime64(ours), static_cast<int64_t>(mktime(&theirs)));
            ASSERT_TRUE(Same(ours, theirs)) << Describe(ours) << " against " << Describe(theirs);
        }
        EXPECT_EQ(port::ThreadConversionCounts().remembered - before, 59u);
    }
}

// A change of TZ within one hour of wall-clock time and of UTC on the same thread: the hours
// remembered under the zone before are forgotten.
TEST(Time64Test, ARememberedHourIsForgottenWhenTZChangesWithinIt) {
    const int64_t hour = 1719842400;  // 2024-07-01 14:00:00 UTC
    // Standard-time requests only, so that each zone's first request is of the kind the zone
    // before remembered.
    ExpectTheCLibrarysAnswers("Europe/Berlin", {hour, hour + 1}, {hour, hour + 1}, {0});
    ExpectTheCLibrarysAnswers("UTC", {hour + 5}, {hour + 5, hour + 6}, {0});
    ExpectTheCLibrarysAnswers("Asia/Kolkata", {hour + 8}, {hour + 8}, {0});
}
