// Every installed zone, around every change of its offset from UTC between 1900 and 2037: each
// wall-clock reading near the change converts to the same instant however often it is asked for
// and whatever was converted before it. The changes come from the zone files themselves (TZif).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "port/Time64.h"

namespace {

const char kZoneRoot[] = "/usr/share/zoneinfo";

struct Change {
    int64_t at;
    int64_t before;  // offset from UTC before the change, in seconds
    int64_t after;
};

int64_t BigEndian(const std::string& data, size_t at, size_t bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value = value << 8 | static_cast<unsigned char>(data[at + i]);
    if (bytes == 4) return static_cast<int32_t>(static_cast<uint32_t>(value));
    return static_cast<int64_t>(value);
}

// The changes of offset in a TZif file's 64-bit data (or its 32-bit data for a version 1 file);
// false for a file that is not TZif.
bool ReadChanges(const std::filesystem::path& file, std::vector<Change>& changes,
                 std::string& data) {
    std::ifstream in(file, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data.size() < 44 || data.compare(0, 4, "TZif") != 0) return false;
    size_t header = 0;
    size_t timeBytes = 4;
    auto count = [&](int index) {
        return static_cast<size_t>(BigEndian(data, header + 20 + 4 * index, 4));
    };
    if (data[4] >= '2') {
        // Skip the 32-bit block to the 64-bit one.
        const size_t block =
            count(3) * 5 + count(4) * 6 + count(5) + count(2) * 8 + count(1) + count(0);
        header = 44 + block;
        timeBytes = 8;
        if (data.size() < header + 44 || data.compare(header, 4, "TZif") != 0) return false;
    }
    const size_t times = count(3);
    const size_t types = count(4);
    const size_t body = header + 44;
    if (data.size() < body + times * (timeBytes + 1) + types * 6) return false;
    const size_t typeTable = body + times * (timeBytes + 1);
    auto offsetOf = [&](size_t type) { return BigEndian(data, typeTable + 6 * type, 4); };
    // Before the first change the first type is in force (as RFC 8536 has it for most files).
    int64_t previous = types > 0 ? offsetOf(0) : 0;
    for (size_t i = 0; i < times; ++i) {
        const int64_t at = BigEndian(data, body + i * timeBytes, timeBytes);
        const size_t type = static_cast<unsigned char>(data[body + times * timeBytes + i]);
        if (type >= types) return false;
        const int64_t offset = offsetOf(type);
        if (offset != previous) changes.push_back({at, previous, offset});
        previous = offset;
    }
    return true;
}

int64_t Convert(int64_t wall, int isdst) {
    const time_t t = static_cast<time_t>(wall);
    std::tm fields{};
    gmtime_r(&t, &fields);
    fields.tm_isdst = isdst;
    return port::MkTime64(fields);
}

}  // namespace

TEST(ZoneSweepTest, NoReadingNearAChangeOfOffsetChangesItsAnswer) {
    const int64_t from = -2208988800;  // 1900-01-01
    const int64_t to = 2145916800;     // 2038-01-01
    size_t zones = 0, changes = 0, readings = 0;
    std::vector<std::string> wrong;
    std::set<std::string> seen;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kZoneRoot)) {
        const std::string relative = entry.path().lexically_relative(kZoneRoot).string();
        // right/ holds the same zones with leap seconds, posix/ the same zones again.
        if (!entry.is_regular_file() || relative.rfind("right/", 0) == 0 ||
            relative.rfind("posix/", 0) == 0 || relative == "posixrules") {
            continue;
        }
        std::vector<Change> found;
        std::string content;
        if (!ReadChanges(entry.path(), found, content) || found.empty()) continue;
        // Many names are links to one zone: each zone once.
        if (!seen.insert(content).second) continue;
        ASSERT_EQ(setenv("TZ", relative.c_str(), 1), 0);
        ++zones;
        for (const Change& change : found) {
            if (change.at < from || change.at >= to) continue;
            ++changes;
            // The first, middle and last readings that the change repeats or skips.
            const int64_t low =
                change.at + (change.before < change.after ? change.before : change.after);
            const int64_t high =
                change.at + (change.before < change.after ? change.after : change.before);
            // Each kind of tm_isdst request in turn, change by change, to keep the sweep short.
            const int isdst = static_cast<int>(changes % 3) - 1;
            for (const int64_t wall : {low, low + (high - low) / 2, high - 1}) {
                ++readings;
                Convert(wall - 86400, isdst);
                const int64_t first = Convert(wall, isdst);
                Convert(wall + 86400, isdst);
                const int64_t second = Convert(wall, isdst);
                const int64_t third = Convert(wall, isdst);
                if (first != second || second != third) {
                    char line[200];
                    std::snprintf(line, sizeof(line), "%s wall %lld isdst %d: %lld %lld %lld",
                                  relative.c_str(), static_cast<long long>(wall), isdst,
                                  static_cast<long long>(first), static_cast<long long>(second),
                                  static_cast<long long>(third));
                    wrong.push_back(line);
                }
            }
        }
    }
    std::printf("%zu zones, %zu changes, %zu readings, %zu changed their answer\n", zones, changes,
                readings, wrong.size());
    // A missing or emptied zone folder must not pass for a clean sweep.
    EXPECT_GE(zones, 300u);
    EXPECT_GE(changes, 10000u);
    for (size_t i = 0; i < wrong.size() && i < 20; ++i) ADD_FAILURE() << wrong[i];
}
