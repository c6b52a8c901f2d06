// The POSIX time seam against the C library it stands for: every field of every answer, over
// instants around the offset changes of zones with summer time of one hour, of half an hour and
// of none, before and after 1970, and with the zone changed between calls.
#include "port/Time64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

void SetZone(const char* zone) {
    ASSERT_EQ(setenv("TZ", zone, 1), 0);
    tzset();
}

std::string Describe(const std::tm& t) {
    char text[160];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d wday %d yday %d dst %d %+ld %s",
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  t.tm_wday, t.tm_yday, t.tm_isdst, t.tm_gmtoff, t.tm_zone ? t.tm_zone : "(null)");
    return text;
}

bool Same(const std::tm& a, const std::tm& b) {
    return Describe(a) == Describe(b);
}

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
        for (const int isdst : {0, 1, -1}) {
            for (const int64_t s : instants) {
                // The wall-clock reading of the instant under the offsets on either side of it,
                // so that skipped and repeated readings come up.
                for (const int64_t shift : {int64_t{0}, int64_t{-3600}, int64_t{1800}}) {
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
                    ASSERT_EQ(a, b) << zone.name << " isdst " << isdst << " " << Describe(wall);
                    ASSERT_TRUE(Same(ours, theirs)) << zone.name << " isdst " << isdst << " "
                                                    << Describe(ours) << " against "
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
        {2024, 13, 5, 7, 8, 9},    {2024, 3, 0, 7, 8, 9},    {2024, 3, 5, 25, 61, 61},
        {2024, -1, 31, 0, 0, 0},   {1969, 12, 31, 23, 59, 59}, {1900, 2, 29, 12, 0, 0},
        {2024, 3, 31, 2, 30, 0},   {2024, 10, 27, 2, 30, 0},  {1601, 1, 1, 0, 0, 0},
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
                EXPECT_TRUE(Same(ours, theirs)) << Describe(ours) << " against " << Describe(theirs);
            }
        }
    }
}

TEST(Time64Test, AChangedZoneIsSeenOnTheNextCall) {
    const int64_t summer = 1719835200;  // 2024-07-01 12:00:00 UTC
    const std::vector<std::pair<const char*, int>> zones = {
        {"Europe/Berlin", 14}, {"America/New_York", 8}, {"Europe/Berlin", 14},
        {"UTC", 12},           {"Asia/Kolkata", 17},    {"UTC0", 12},
    };
    for (const auto& zone : zones) {
        // Only the variable changes; nobody calls tzset.
        ASSERT_EQ(setenv("TZ", zone.first, 1), 0);
        std::tm out{};
        ASSERT_TRUE(port::LocalTime64(summer, out));
        EXPECT_EQ(out.tm_hour, zone.second) << zone.first;
        std::tm fields{};
        fields.tm_year = 124;
        fields.tm_mon = 6;
        fields.tm_mday = 1;
        fields.tm_hour = zone.second;
        fields.tm_isdst = 0;
        std::tm theirs = fields;
        EXPECT_EQ(port::MkTime64(fields), static_cast<int64_t>(mktime(&theirs))) << zone.first;
    }
}
