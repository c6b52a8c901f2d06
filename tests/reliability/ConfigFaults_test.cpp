// Faults in the two files a host's users can break: each is tried on the report map (after an
// earlier successful load) and on the catalogue (on its first load), and must end in the file's
// own log lines and results, with the tables as the readers define them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "BigdataMapUtil.h"
#include "EventInfo.h"
#include "NuServerEventClassFactory.h"
#include "TestSupport.h"

namespace {

using testsupport::LogRecord;
using testsupport::MapEntry;
using testsupport::MapFile;
namespace fs = std::filesystem;

// What a fault leaves for the reader: no file at all, a file that is no XML, or a readable file.
enum class Seen { kNoFile, kNoXml, kReadable };

// One table serves both suites, and `seen` alone selects the outcome they expect. `apply` is a
// plain function pointer, so its lambdas cannot capture anything. Both tests put a good file at
// the path before they call it.
struct Fault {
    const char* name;
    Seen seen;
    // Puts the fault in place at `path`; `valid` is the content of a good file.
    void (*apply)(const fs::path& path, const std::string& valid);
};

void Write(const fs::path& path, const std::string& content) {
    testsupport::ConfigFolder::Write(path, content);
}

// Byte order mark FF FE, then each character with a zero high byte, so 'a' becomes 61 00. This
// holds for ASCII input only.
std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// The text is well-formed and its end tags match; only the depth, `depth` elements below the two
// outer ones, makes the parser refuse it.
std::string DeepNesting(int depth) {
    std::string text = "<?xml version=\"1.0\"?>\n<bigdataMap><report>";
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text + "</report></bigdataMap>\n";
}

// The fixed seed gives the same bytes on every run, so the expected parse failure does not depend
// on chance.
std::string Garbage(size_t size) {
    std::mt19937 random(20240305);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// tinyxml2 (behind the file utility) refuses documents nested deeper than 100 elements, reads
// no UTF-16 and skips a UTF-8 byte order mark.
const Fault kFaults[] = {
    {"DirectoryInItsPlace", Seen::kNoFile,
     [](const fs::path& path, const std::string&) {
         // The good file must go first, since a directory cannot be created under a name that is
         // taken. Both readers then report the directory as a file that does not exist.
         fs::remove(path);
         fs::create_directory(path);
     }},
    {"Vanished", Seen::kNoFile, [](const fs::path& path, const std::string&) { fs::remove(path); }},
    {"Truncated", Seen::kNoXml,
     [](const fs::path& path, const std::string& valid) {
         // The root's end tag stands at the very end, so half of the text leaves the root element
         // open.
         Write(path, valid.substr(0, valid.size() / 2));
     }},
    {"Empty", Seen::kNoXml, [](const fs::path& path, const std::string&) { Write(path, ""); }},
    {"OnlyBlanks", Seen::kNoXml,
     [](const fs::path& path, const std::string&) { Write(path, " \n\t\r\n "); }},
    {"Utf8ByteOrderMark", Seen::kReadable,
     [](const fs::path& path, const std::string& valid) { Write(path, "\xEF\xBB\xBF" + valid); }},
    {"Utf16", Seen::kNoXml,
     [](const fs::path& path, const std::string& valid) { Write(path, Utf16Le(valid)); }},
    {"Nesting100000Deep", Seen::kNoXml,
     [](const fs::path& path, const std::string&) { Write(path, DeepNesting(100000)); }},
    {"BinaryGarbage", Seen::kNoXml,
     [](const fs::path& path, const std::string&) { Write(path, Garbage(64 * 1024)); }},
    {"NulBytesInside", Seen::kNoXml,
     [](const fs::path& path, const std::string& valid) {
         // The parser's text ends at the NUL byte, which leaves the root element open just as in
         // the truncated file.
         std::string text = valid;
         text[text.size() / 2] = '\0';
         Write(path, text);
     }},
};

// googletest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }
// The name becomes part of the test's name, so fault names must be unique and hold only letters,
// digits and underscores.
std::string FaultName(const ::testing::TestParamInfo<Fault>& param) { return param.param.name; }

// Converts byte by byte, which is right for ASCII only; a folder path with other characters would
// not match the logged text.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class MapFaultTest : public testsupport::ConfigTest, public ::testing::WithParamInterface<Fault> {};

// The first file maps 101 to 901 and the second 102 to 902, so the lookups at the end show which
// reading is in force.
TEST_P(MapFaultTest, ReloadKeepsOrReplacesTheTablesAsTheFileSays) {
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    config.WriteMap(MapFile(MapEntry("101", "901", "true", "false")));
    ASSERT_TRUE(map.LoadBigdataMap());
    // Drops what the first load logged, as the checks below compare the whole log.
    log.Clear();

    const std::string valid = MapFile(MapEntry("102", "902", "false", "true"));
    GetParam().apply(config.MapPath(), valid);
    const bool loaded = map.ReloadBigdataMap();

    const std::string path = config.MapPath().string();
    switch (GetParam().seen) {
        case Seen::kNoFile:
            EXPECT_FALSE(loaded);
            EXPECT_EQ(log.Lines(),
                      (std::vector<LogRecord>{{4, L"bigdata_map.xml not exists in: " + Widen(path) +
                                                      L"(BigdataMapUtil::ParseBigdataMap)"}}));
            break;
        case Seen::kNoXml:
            EXPECT_FALSE(loaded);
            EXPECT_EQ(log.Lines(),
                      (std::vector<LogRecord>{
                          {4, L"bigdata_map.xml is invalid.(BigdataMapUtil::ParseBigdataMap)"}}));
            break;
        case Seen::kReadable:
            EXPECT_TRUE(loaded);
            EXPECT_TRUE(log.Lines().empty());
            break;
    }
    // A readable file replaces the tables and is not merged into them: 101, known before, now
    // gives -1.
    if (GetParam().seen == Seen::kReadable) {
        EXPECT_EQ(map.OvexIdFromBI("101"), -1);
        EXPECT_EQ(map.OvexIdFromBI("102"), 902);
        EXPECT_EQ(map.BIIdFromOvex(902), "102");
        // The entry has false as its third value and true as its fourth, so mixing up the two
        // flags would show here.
        EXPECT_FALSE(map.IsUlsdkEnable("102"));
    } else {
        // The earlier reading still answers, and the next load reads the file again.
        EXPECT_EQ(map.OvexIdFromBI("101"), 901);
        EXPECT_EQ(map.BIIdFromOvex(901), "101");
        EXPECT_FALSE(map.IsBIEnable("101"));
        // Nothing of the failed file may have reached the tables, even where its first half could
        // be read.
        EXPECT_EQ(map.OvexIdFromBI("102"), -1);
        std::error_code ignored;
        // The fault may have left a directory at the path, which has to go before a file can be
        // written there.
        fs::remove_all(config.MapPath(), ignored);
        config.WriteMap(valid);
        EXPECT_TRUE(map.LoadBigdataMap());
        EXPECT_EQ(map.OvexIdFromBI("102"), 902);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, MapFaultTest, ::testing::ValuesIn(kFaults), FaultName);

class CatalogueFaultTest : public testsupport::ConfigTest,
                           public ::testing::WithParamInterface<Fault> {};

// Here no earlier reading exists to fall back on, so a failed load must leave the catalogue empty
// and the next load must read the repaired file.
TEST_P(CatalogueFaultTest, LoadFailsCleanlyAndIsTriedAgain) {
    NuServerEventClassFactory& catalogue = NuServerEventClassFactory::GetInstance();
    const std::string valid =
        "<?xml version=\"1.0\"?>\n<events><Event id=\"102\" type=\"4\" isBase=\"0\" level=\"x\">"
        "<Param name=\"first\" type=\"std::string\"/></Event></events>\n";
    config.WriteCatalogue(valid);
    GetParam().apply(config.CataloguePath(), valid);
    const bool loaded = catalogue.Load();

    const std::wstring function = L"(BigDataXMLReader::GetKtDataXmlInfo)";
    // Logged before the file is looked at, so it opens the log in all three outcomes.
    const std::wstring begin = L"BigDataXMLReader begin" + function;
    const std::wstring path = Widen(config.CataloguePath().string());
    switch (GetParam().seen) {
        case Seen::kNoFile:
            EXPECT_FALSE(loaded);
            EXPECT_EQ(log.Lines(), (std::vector<LogRecord>{
                                       {1, begin}, {1, L"FileExists null" + path + function}}));
            break;
        case Seen::kNoXml:
            EXPECT_FALSE(loaded);
            EXPECT_EQ(log.Lines(), (std::vector<LogRecord>{
                                       {1, begin}, {1, L"LoadFile null" + path + function}}));
            break;
        // The one event in `valid` counts in managerInfoMap and leaves ovexInfoMap empty.
        case Seen::kReadable:
            EXPECT_TRUE(loaded);
            EXPECT_EQ(log.Lines(),
                      (std::vector<LogRecord>{
                          {1, begin},
                          {1, L"BigDataXMLReader end, managerInfoMap size 1 ovexInfoMap size 0" +
                                  function}}));
            break;
    }
    if (GetParam().seen != Seen::kReadable) {
        // An id the catalogue does not know yields an EventInfo with id 0.
        EXPECT_EQ(catalogue.GetEventInfo("102").id, 0);
        std::error_code ignored;
        fs::remove_all(config.CataloguePath(), ignored);
        config.WriteCatalogue(valid);
        EXPECT_TRUE(catalogue.Load());
    }
    // Both ways meet here: the file was readable at once, or the good one was loaded after the
    // failure. The contents must be the same.
    const EventInfo info = catalogue.GetEventInfo("102");
    EXPECT_EQ(info.id, 102);
    EXPECT_EQ(info.type, 4);
    // ASSERT, because the next line indexes the first parameter.
    ASSERT_EQ(info.params.size(), 1u);
    EXPECT_EQ(info.params[0].first, "first");
}

INSTANTIATE_TEST_SUITE_P(Faults, CatalogueFaultTest, ::testing::ValuesIn(kFaults), FaultName);

}  // namespace

// Peak resident memory of this process in bytes since the last ResetPeakMemory; 0 when the
// system does not tell.
long long PeakMemory() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value follows the six characters of "VmHWM:" and is in kB: "VmHWM:  2048 kB" gives
        // 2048 * 1024 = 2097152 bytes. atoll skips the blanks and stops at the unit.
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
    }
    return 0;
}

// On Linux, writing 5 here sets the peak back to the present resident size. A failed write goes
// unnoticed; an older, higher peak would then hide part of the growth.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The parsed document and three tables take a small multiple of the file, never more; the
// address sanitizer's shadow memory and redzones add about half again.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long kMemoryPerFileByte = 24;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature. The call has an #if of its own because a
// preprocessor without it could not parse the expression.
constexpr long long kMemoryPerFileByte = 24;
#else
// For a file of 100 MiB this allows about 1.6 GiB of growth.
constexpr long long kMemoryPerFileByte = 16;
#endif
#else
constexpr long long kMemoryPerFileByte = 16;
#endif

class LargeMapTest : public testsupport::ConfigTest {};

// Entry n maps id 600000000 + n to n + 1, so expected answers can be computed and no list of
// entries is held that would add to the memory measured.
TEST_F(LargeMapTest, HundredMegabyteMapLoadsInProportionalMemory) {
    constexpr long long kTarget = 100ll * 1024 * 1024;
    long long entries = 0;
    {
        std::ofstream out(config.MapPath(), std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<bigdataMap>\n";
        long long written = 0;
        // Only entries are counted, so the file ends up slightly larger than the target.
        while (written < kTarget) {
            const std::string entry =
                MapEntry(std::to_string(600000000 + entries), std::to_string(entries + 1),
                         entries % 2 == 0 ? "true" : "false", "true");
            out << entry;
            written += static_cast<long long>(entry.size());
            ++entries;
        }
        out << "</bigdataMap>\n";
        ASSERT_TRUE(out.good());
    }
    const long long fileSize = static_cast<long long>(fs::file_size(config.MapPath()));
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();

    // Reset after the file is written, so that the peak covers the load and not the writing.
    ResetPeakMemory();
    const long long before = PeakMemory();
    ASSERT_TRUE(map.LoadBigdataMap());
    const long long peak = PeakMemory();
    std::printf("map file %lld bytes, %lld entries, peak memory during the load +%lld bytes\n",
                fileSize, entries, peak - before);

    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(map.OvexIdFromBI("600000000"), 1);
    // The first, last and middle entries are looked up. With 1000 entries the last id is 600000999
    // and gives 1000, and 501 leads back to 600000500.
    EXPECT_EQ(map.OvexIdFromBI(std::to_string(600000000 + entries - 1)), static_cast<int>(entries));
    EXPECT_EQ(map.BIIdFromOvex(static_cast<int>(entries / 2) + 1),
              std::to_string(600000000 + entries / 2));
    // Entry 1 is odd, so its third value was written as false.
    EXPECT_FALSE(map.IsUlsdkEnable("600000001"));
    // A peak of 0 means that the system gave no figure, and then there is nothing to hold against
    // the limit.
    if (before > 0) {
        EXPECT_LT(peak - before, kMemoryPerFileByte * fileSize);
    }
}
