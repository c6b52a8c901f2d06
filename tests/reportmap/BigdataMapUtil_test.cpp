#include "BigdataMapUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "BiLookupMemo.h"
#include "BigdataMapNumbers.h"
#include "FileUtilControl.h"
#include "TestSupport.h"

using testsupport::LogRecord;
using testsupport::MapEntry;
using testsupport::MapFile;

namespace {

// The lines are compared whole, with level and function suffix, so a changed log text in the map
// must be changed here as well.
const std::wstring kWrongFormat = L"bigdata_map.xml wrong format!(BigdataMapUtil::ParseBigdataMap)";
const std::wstring kInvalidFile = L"bigdata_map.xml is invalid.(BigdataMapUtil::ParseBigdataMap)";
const std::wstring kNoMapNode = L"no bigdataMap node.(BigdataMapUtil::ReadFromXMLDoc)";
const std::wstring kNoReportNode = L"no report node.(BigdataMapUtil::ReadFromXMLDoc)";
const std::wstring kSubnodeMissing =
    L"report node's subnode missing.(BigdataMapUtil::ReadFromReportNode)";
const std::wstring kOvexIdNA = L"ovex id is NA.(BigdataMapUtil::ReadFromReportNode)";
const std::wstring kStollInvalid = L"stoll exception: invalid stoll argument(DE::StollS)";
const std::wstring kStollRange = L"stoll exception: stoll argument out of range(DE::StollS)";
const std::wstring kPathFailed = L"Get bigdata_map.xml path failed.(BigdataMapUtil::UnlockReload)";

// Turns each char into one wide character without decoding, which gives the right text for ASCII
// only.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

struct Entry {
    std::string biId;
    int ovexId;
    bool ulsdk;
    bool bi;
};

class BigdataMapUtilTest : public testsupport::ConfigTest {
  protected:
    // Every lookup agrees with `entry` being in the tables.
    void ExpectMapped(const Entry& entry) {
        SCOPED_TRACE("BI id '" + entry.biId + "'");
        EXPECT_TRUE(map.IsBIIdMaped(entry.biId));
        EXPECT_EQ(map.OvexIdFromBI(entry.biId), entry.ovexId);
        EXPECT_TRUE(map.IsOvexIdMaped(entry.ovexId));
        EXPECT_EQ(map.BIIdFromOvex(entry.ovexId), entry.biId);
        EXPECT_EQ(map.IsUlsdkEnable(entry.biId), entry.ulsdk);
        EXPECT_EQ(map.IsBIEnable(entry.biId), entry.bi);
        // The stored entry agrees with the translation tables, its Ovex id included.
        const auto& entries = BigdataMapNumbers::Entries(map);
        const auto stored = entries.find(entry.biId);
        ASSERT_NE(stored, entries.end());
        EXPECT_EQ(stored->second.biId, entry.biId);
        EXPECT_EQ(stored->second.ovexId, entry.ovexId);
        EXPECT_EQ(stored->second.ulsdkEnable, entry.ulsdk);
        EXPECT_EQ(stored->second.biEnable, entry.bi);
    }
    // Every lookup answers as for an id that no table holds.
    void ExpectUnmapped(const std::string& biId, int ovexId) {
        SCOPED_TRACE("BI id '" + biId + "'");
        EXPECT_FALSE(map.IsBIIdMaped(biId));
        EXPECT_EQ(map.OvexIdFromBI(biId), -1);
        EXPECT_FALSE(map.IsOvexIdMaped(ovexId));
        EXPECT_EQ(map.BIIdFromOvex(ovexId), "");
        EXPECT_TRUE(map.IsUlsdkEnable(biId));
        EXPECT_TRUE(map.IsBIEnable(biId));
    }
    // Loads a small earlier map whose entry has both channel switches off.
    void LoadEarlierMap() {
        config.WriteMap(MapFile(MapEntry("555", "955", "false", "false")));
        ASSERT_TRUE(map.LoadBigdataMap());
        ExpectMapped(earlier);
        log.Clear();
    }

    // The object is one for the whole process, so tests such as
    // LookupsBeforeAnyLoadAnswerAsUnmappedWithoutReading need it to be not loaded when they begin.
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    const Entry earlier{"555", 955, false, false};
};

// The file exists and lists 101, yet the lookups must not find it: a lookup does not start a
// reading by itself.
TEST_F(BigdataMapUtilTest, LookupsBeforeAnyLoadAnswerAsUnmappedWithoutReading) {
    config.WriteMap(MapFile(MapEntry("101", "901")));
    ExpectUnmapped("101", 901);
    ExpectUnmapped("", 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BigdataMapUtilTest, ExampleFileFillsAllThreeTables) {
    // The upper-case "TRUE" of entry 102 must come out as false, because the switch needs the
    // exact lower-case word.
    config.WriteMap(
        MapFile(MapEntry("101", "901", "true", "false") + MapEntry("102", "902", "TRUE", "true")));
    ASSERT_TRUE(map.LoadBigdataMap());
    ExpectMapped({"101", 901, true, false});
    ExpectMapped({"102", 902, false, true});
    // An id the file does not list is unmapped but open for both channels.
    ExpectUnmapped("103", 903);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BigdataMapUtilTest, LoadReadsOnceReloadReadsEachTime) {
    config.WriteMap(MapFile(MapEntry("101", "901")));
    ASSERT_TRUE(map.LoadBigdataMap());
    config.WriteMap(MapFile(MapEntry("202", "902")));
    // Answers true from the loaded state without opening the new file, so 101 stays mapped and 202
    // stays unknown until the reload.
    EXPECT_TRUE(map.LoadBigdataMap());
    ExpectMapped({"101", 901, true, true});
    ExpectUnmapped("202", 902);

    EXPECT_TRUE(map.ReloadBigdataMap());
    ExpectMapped({"202", 902, true, true});
    ExpectUnmapped("101", 901);
    config.WriteMap(MapFile(MapEntry("303", "903")));
    EXPECT_TRUE(map.ReloadBigdataMap());
    ExpectMapped({"303", 903, true, true});
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BigdataMapUtilTest, AFailedLoadIsRetriedByTheNextLoad) {
    EXPECT_FALSE(map.LoadBigdataMap());  // no file yet
    config.WriteMap(MapFile(MapEntry("101", "901")));
    EXPECT_TRUE(map.LoadBigdataMap());
    ExpectMapped({"101", 901, true, true});
}

// A reading that fails, after an earlier successful one.
struct FailureCase {
    const char* name;
    // Says how the reading is made to fail. The content is used for kWrite alone.
    enum { kWrite, kRemove, kResolutionFails } action;
    std::string content;
    std::vector<LogRecord> lines;  // "{path}" stands for the resolved file path
    // True when the failure comes before the file has been parsed as XML: no path, no file or no
    // valid XML. Once it parses, a wrong structure or a bad id empties the tables.
    bool keepsEarlierTables;
};

// gtest finds this by argument lookup and prints the row's name instead of the raw bytes of the
// struct.
void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class BigdataMapFailureTest : public BigdataMapUtilTest,
                              public ::testing::WithParamInterface<FailureCase> {
  protected:
    // The folder is known at run time only, so the file path is filled into a copy of the lines
    // here. The placeholder is 6 characters long and is replaced once per line.
    std::vector<LogRecord> ExpectedLines() const {
        std::vector<LogRecord> lines = GetParam().lines;
        for (LogRecord& line : lines) {
            const auto at = line.text.find(L"{path}");
            if (at != std::wstring::npos) {
                line.text.replace(at, 6, Widen(config.MapPath().string()));
            }
        }
        return lines;
    }
};

TEST_P(BigdataMapFailureTest, ReloadFailsWithItsLinesAndLeavesTheTablesAsStated) {
    const FailureCase& c = GetParam();
    LoadEarlierMap();
    switch (c.action) {
        case FailureCase::kWrite:
            config.WriteMap(c.content);
            break;
        case FailureCase::kRemove:
            std::filesystem::remove(config.MapPath());
            break;
        case FailureCase::kResolutionFails:
            // Stays on until the end of the test, because the load further down must fail for the
            // same reason as the reload.
            ktfileutil::SetPathResolutionFails(true);
            break;
    }
    EXPECT_FALSE(map.ReloadBigdataMap());
    EXPECT_EQ(log.Lines(), ExpectedLines());
    if (c.keepsEarlierTables) {
        ExpectMapped(earlier);
    } else {
        ExpectUnmapped(earlier.biId, earlier.ovexId);
    }
    // Valid entries of a rejected file never survive it.
    ExpectUnmapped("101", 901);

    // The failure left the map not loaded: the next load reads the file again.
    log.Clear();
    // The same lines must appear again. A map wrongly marked as loaded would answer true and log
    // nothing.
    EXPECT_FALSE(map.LoadBigdataMap());
    EXPECT_EQ(log.Lines(), ExpectedLines());
    // Switched back for every row, so that the forced failure does not reach later tests.
    ktfileutil::SetPathResolutionFails(false);
}

// A valid entry placed beside the bad one in most rows. The test checks that 101 is not mapped
// afterwards, so a partly read file cannot leave it behind.
std::string Entry101() { return MapEntry("101", "901"); }
std::string EntryWithOvexId(const std::string& id) { return MapEntry("102", id); }

// Must stay below the text constants, which are initialized in order of definition. In the number
// rows, 9223372036854775808 is one above the 64-bit range, so the conversion itself fails and logs
// a line. -1, 2147483648 and -2147483649 convert and are refused afterwards, without that line.
// Cut to 32 bits, the last would become 2147483647, a valid id, so the range must be tested on the
// wide value.
const FailureCase kFailures[] = {
    {"PathResolutionFails", FailureCase::kResolutionFails, "", {{4, kPathFailed}}, true},
    {"FileMissing",
     FailureCase::kRemove,
     "",
     {{4, L"bigdata_map.xml not exists in: {path}(BigdataMapUtil::ParseBigdataMap)"}},
     true},
    {"EmptyFile", FailureCase::kWrite, "", {{4, kInvalidFile}}, true},
    {"NotXml", FailureCase::kWrite, "101=901\n", {{4, kInvalidFile}}, true},
    {"TruncatedXml",
     FailureCase::kWrite,
     MapFile(Entry101()).substr(0, 80),
     {{4, kInvalidFile}},
     true},
    {"NoBigdataMap",
     FailureCase::kWrite,
     "<other>" + Entry101() + "</other>",
     {{4, kNoMapNode}, {4, kWrongFormat}},
     false},
    {"BigdataMapNotTopLevel",
     FailureCase::kWrite,
     "<root>" + MapFile(Entry101()).substr(39) + "</root>",
     {{4, kNoMapNode}, {4, kWrongFormat}},
     false},
    {"RootNameIsCaseSensitive",
     FailureCase::kWrite,
     "<BigdataMap>" + Entry101() + "</BigdataMap>",
     {{4, kNoMapNode}, {4, kWrongFormat}},
     false},
    {"OvexMissing",
     FailureCase::kWrite,
     MapFile(Entry101() + "<report><hostApp id='1'/><ulsdkReport enable='true'/><biReport "
                          "enable='true'/></report>"),
     {{4, kSubnodeMissing}, {4, kWrongFormat}},
     false},
    {"HostAppMissing",
     FailureCase::kWrite,
     MapFile(
         Entry101() +
         "<report><ovex id='1'/><ulsdkReport enable='true'/><biReport enable='true'/></report>"),
     {{4, kSubnodeMissing}, {4, kWrongFormat}},
     false},
    {"UlsdkReportMissing",
     FailureCase::kWrite,
     MapFile(Entry101() +
             "<report><ovex id='1'/><hostApp id='1'/><biReport enable='true'/></report>"),
     {{4, kSubnodeMissing}, {4, kWrongFormat}},
     false},
    {"BiReportMissing",
     FailureCase::kWrite,
     MapFile(Entry101() +
             "<report><ovex id='1'/><hostApp id='1'/><ulsdkReport enable='true'/></report>"),
     {{4, kSubnodeMissing}, {4, kWrongFormat}},
     false},
    {"PartNestedTooDeep",
     FailureCase::kWrite,
     MapFile("<report><x><ovex id='1'/></x><hostApp id='1'/><ulsdkReport enable='true'/>"
             "<biReport enable='true'/></report>"),
     {{4, kSubnodeMissing}, {4, kWrongFormat}},
     false},
    {"OtherElementAfterFirstReport",
     FailureCase::kWrite,
     MapFile(Entry101() + "<comment text='not an entry'/>" + MapEntry("103", "903")),
     {{4, kSubnodeMissing}, {4, kWrongFormat}},
     false},
    {"OvexIdNA",
     FailureCase::kWrite,
     MapFile(Entry101() + EntryWithOvexId("NA")),
     {{4, kStollInvalid}, {4, kOvexIdNA}, {4, kWrongFormat}},
     false},
    {"OvexIdNAFirst",
     FailureCase::kWrite,
     MapFile(EntryWithOvexId("NA") + Entry101()),
     {{4, kStollInvalid}, {4, kOvexIdNA}, {4, kWrongFormat}},
     false},
    {"OvexIdEmpty",
     FailureCase::kWrite,
     MapFile(Entry101() + EntryWithOvexId("")),
     {{4, kStollInvalid}, {4, kOvexIdNA}, {4, kWrongFormat}},
     false},
    {"OvexIdAbsent",
     FailureCase::kWrite,
     MapFile(Entry101() + "<report><ovex/><hostApp id='1'/><ulsdkReport enable='true'/><biReport "
                          "enable='true'/></report>"),
     {{4, kStollInvalid}, {4, kOvexIdNA}, {4, kWrongFormat}},
     false},
    {"OvexIdBeyond64Bits",
     FailureCase::kWrite,
     MapFile(Entry101() + EntryWithOvexId("9223372036854775808")),
     {{4, kStollRange}, {4, kOvexIdNA}, {4, kWrongFormat}},
     false},
    {"OvexIdNegative",
     FailureCase::kWrite,
     MapFile(Entry101() + EntryWithOvexId("-1")),
     {{4, kOvexIdNA}, {4, kWrongFormat}},
     false},
    {"OvexIdAbove32Bits",
     FailureCase::kWrite,
     MapFile(Entry101() + EntryWithOvexId("2147483648")),
     {{4, kOvexIdNA}, {4, kWrongFormat}},
     false},
    {"OvexIdBelow32Bits",
     FailureCase::kWrite,
     MapFile(Entry101() + EntryWithOvexId("-2147483649")),
     {{4, kOvexIdNA}, {4, kWrongFormat}},
     false},
};

// The row name becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, BigdataMapFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& row) {
                             return std::string(row.param.name);
                         });

// A reading that succeeds, replacing an earlier one.
struct SuccessCase {
    const char* name;
    std::string content;
    std::vector<Entry> entries;
    // A successful reading may log as well: a map without a report element loads as empty and
    // leaves one line of level 1.
    std::vector<LogRecord> lines;
};

void PrintTo(const SuccessCase& row, std::ostream* out) { *out << row.name; }

class BigdataMapSuccessTest : public BigdataMapUtilTest,
                              public ::testing::WithParamInterface<SuccessCase> {};

TEST_P(BigdataMapSuccessTest, ReloadHoldsExactlyTheFilesEntries) {
    const SuccessCase& c = GetParam();
    LoadEarlierMap();
    config.WriteMap(c.content);
    EXPECT_TRUE(map.ReloadBigdataMap());
    EXPECT_EQ(log.Lines(), c.lines);
    for (const Entry& entry : c.entries) ExpectMapped(entry);
    // The old entry must be gone, which shows that a reload replaces the tables and does not add
    // to them.
    ExpectUnmapped(earlier.biId, earlier.ovexId);

    // Loaded now: a load does not look at the file again.
    std::filesystem::remove(config.MapPath());
    log.Clear();
    // With the file removed, a real reading would answer false and log that the file is missing,
    // as the FileMissing row shows.
    EXPECT_TRUE(map.LoadBigdataMap());
    EXPECT_TRUE(log.Lines().empty());
}

// Shows how lenient the reading is. Number parsing skips leading blanks, takes a plus sign and
// stops at the first character that is no digit, so "42abc" gives 42. 0 and 2147483647 are the
// ends of the accepted range. Of two ovex elements the first counts, giving 901 and not 999, and a
// switch without its attribute is off. Foreign elements are skipped before the first report,
// though one after it fails the file, as the OtherElementAfterFirstReport row shows.
const SuccessCase kSuccesses[] = {
    {"NoReportChildren", MapFile("<entry/><other/>"), {}, {{1, kNoReportNode}}},
    {"EmptyBigdataMap", "<bigdataMap/>", {}, {{1, kNoReportNode}}},
    {"OtherElementBeforeFirstReportIsIgnored",
     MapFile("<comment/><reports/>" + MapEntry("101", "901")),
     {{"101", 901, true, true}},
     {}},
    {"OvexIdForms",
     MapFile(MapEntry("a", "0") + MapEntry("b", "42abc") + MapEntry("c", " 43 ") +
             MapEntry("d", "2147483647") + MapEntry("e", "+7")),
     {{"a", 0, true, true},
      {"b", 42, true, true},
      {"c", 43, true, true},
      {"d", 2147483647, true, true},
      {"e", 7, true, true}},
     {}},
    {"OnlyExactTrueEnables",
     MapFile(MapEntry("t", "1", "true", "true") + MapEntry("u", "2", "True", "1") +
             MapEntry("v", "3", "true ", " true") + MapEntry("w", "4", "", "TRUE") +
             "<report><ovex id='5'/><hostApp id='x'/><ulsdkReport/><biReport/></report>"),
     {{"t", 1, true, true},
      {"u", 2, false, false},
      {"v", 3, false, false},
      {"w", 4, false, false},
      {"x", 5, false, false}},
     {}},
    {"PartsInAnyOrderExtrasIgnored",
     MapFile("<report note='x'>text<biReport enable='false' more='1'/><extra/>"
             "<ulsdkReport enable='true'/><hostApp id='101' name='n'/><ovex id='901'/>"
             "<ovex id='999'/></report>"),
     {{"101", 901, true, false}},
     {}},
    {"HostAppWithoutIdGivesTheEmptyBIId",
     MapFile("<report><ovex id='7'/><hostApp/><ulsdkReport enable='false'/>"
             "<biReport enable='true'/></report>"),
     {{"", 7, false, true}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, BigdataMapSuccessTest, ::testing::ValuesIn(kSuccesses),
                         [](const ::testing::TestParamInfo<SuccessCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(BigdataMapUtilTest, SameBIIdTwiceKeepsTheLaterEntryButBothOvexIds) {
    config.WriteMap(
        MapFile(MapEntry("101", "901", "true", "false") + MapEntry("101", "902", "false", "true")));
    ASSERT_TRUE(map.LoadBigdataMap());
    // The second entry overwrites the first under the key 101, switches included, so the BI id
    // leads to 902.
    ExpectMapped({"101", 902, false, true});
    // The table from Ovex id to BI id has separate keys for 901 and 902, so the older id still
    // leads back to 101.
    EXPECT_TRUE(map.IsOvexIdMaped(901));
    EXPECT_EQ(map.BIIdFromOvex(901), "101");
}

TEST_F(BigdataMapUtilTest, SameOvexIdTwiceMapsBackToTheLaterBIId) {
    config.WriteMap(
        MapFile(MapEntry("101", "901", "true", "false") + MapEntry("102", "901", "false", "true")));
    ASSERT_TRUE(map.LoadBigdataMap());
    // Both entries write the key 901 in the reverse table and the later one wins. The BI ids are
    // separate keys in the other tables, so 101 keeps its Ovex id and its own switches.
    EXPECT_EQ(map.BIIdFromOvex(901), "102");
    EXPECT_EQ(map.OvexIdFromBI("101"), 901);
    EXPECT_EQ(map.OvexIdFromBI("102"), 901);
    EXPECT_TRUE(map.IsUlsdkEnable("101"));
    EXPECT_FALSE(map.IsBIEnable("101"));
}

TEST_F(BigdataMapUtilTest, BIIdsMatchByteForByte) {
    config.WriteMap(MapFile(MapEntry("101", "901", "false", "false") +
                            MapEntry("0101", "902", "false", "false") +
                            MapEntry("\xC3\xA9", "903", "false", "false")));
    ASSERT_TRUE(map.LoadBigdataMap());
    EXPECT_EQ(map.OvexIdFromBI("101"), 901);
    EXPECT_EQ(map.OvexIdFromBI("0101"), 902);
    EXPECT_EQ(map.OvexIdFromBI("\xC3\xA9"), 903);
    for (const std::string absent : {"101 ", " 101", "+101", "1010", "10", "\xC3\x89", "E", "42"}) {
        SCOPED_TRACE("'" + absent + "'");
        EXPECT_FALSE(map.IsBIIdMaped(absent));
        EXPECT_EQ(map.OvexIdFromBI(absent), -1);
        EXPECT_TRUE(map.IsUlsdkEnable(absent));
        EXPECT_TRUE(map.IsBIEnable(absent));
    }
}

// Ids that read as numbers but are not a number's canonical text ("+42", "042", "-0", out of the
// 32-bit range) are keys of their own beside the canonical ones: every question about a BI id
// tells them apart, each answered from its own entry.
TEST_F(BigdataMapUtilTest, NonCanonicalNumericIdsAreKeysOfTheirOwn) {
    const Entry entries[] = {
        {"42", 900, true, true},           {"+42", 901, false, true},
        {"042", 902, true, false},         {"-0", 903, false, false},
        {"0", 904, true, false},           {"2147483648", 905, false, true},
        {"-2147483648", 906, true, false}, {"4294967338", 907, false, false},
    };
    std::string file;
    for (const Entry& entry : entries) {
        file += MapEntry(entry.biId, std::to_string(entry.ovexId), entry.ulsdk ? "true" : "false",
                         entry.bi ? "true" : "false");
    }
    config.WriteMap(MapFile(file));
    ASSERT_TRUE(map.LoadBigdataMap());
    // Twice, so that the second round also meets what each lookup remembered.
    for (int round = 0; round < 2; ++round) {
        for (const Entry& entry : entries) ExpectMapped(entry);
    }
    for (const std::string absent : {"+0", "00", "0042", "-042", "+-42", "2147483647"}) {
        ExpectUnmapped(absent, 0);
    }
}

// A thread that looks the same BI id up again is answered from what it found last, but only
// while the tables it found it in are in place: a reload that replaces them (with new entries or
// with none) makes it search, one that keeps them (a file that is no XML) does not.
TEST_F(BigdataMapUtilTest, RepeatedLookupIsRememberedUntilTheTablesChange) {
    config.WriteMap(MapFile(MapEntry("101", "901") + MapEntry("102", "902")));
    ASSERT_TRUE(map.LoadBigdataMap());
    struct Step {
        const char* file;  // written and reloaded before the lookup; null: none
        const char* biId;
        int ovexId;
        // Whether the lookup should be answered from memory, which shows as a rise of the hit
        // counter by one.
        bool remembered;
    };
    const std::string moved = MapFile(MapEntry("101", "911"));
    const std::string without = MapFile(MapEntry("102", "902"));
    // The fourth step finds 101 forgotten after 102, so one id is remembered at a time. A result
    // of -1 is remembered too. "<broken" is no XML, so the tables stay and the memory stays valid.
    // The last step asks for "1010", which begins with the remembered "101" and must not match it.
    const Step steps[] = {
        {nullptr, "101", 901, false},        {nullptr, "101", 901, true},
        {nullptr, "102", 902, false},        {nullptr, "101", 901, false},
        {moved.c_str(), "101", 911, false},  {nullptr, "101", 911, true},
        {without.c_str(), "101", -1, false}, {nullptr, "101", -1, true},
        {"<broken", "101", -1, true},        {nullptr, "1010", -1, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.file ? "after a reload, " : "") + step.biId);
        if (step.file != nullptr) {
            config.WriteMap(step.file);
            // The result is not checked, because the "<broken" step is meant to fail.
            map.ReloadBigdataMap();
        }
        // The counter keeps rising, so a step is judged by the difference its one lookup makes.
        const unsigned long before = BiLookupMemoHits();
        EXPECT_EQ(map.OvexIdFromBI(step.biId), step.ovexId);
        EXPECT_EQ(BiLookupMemoHits() - before, step.remembered ? 1u : 0u);
    }
    // IsBIIdMaped answers from the same memory.
    const unsigned long before = BiLookupMemoHits();
    // The last step looked up "1010" and found nothing, so this answer must be a hit and still be
    // false.
    EXPECT_FALSE(map.IsBIIdMaped("1010"));
    EXPECT_EQ(BiLookupMemoHits() - before, 1u);
}

// Lookups running beside reloads only ever see a complete map: every id of both files is mapped
// whichever file was read last.
TEST_F(BigdataMapUtilTest, LookupsDuringReloadsSeeCompleteTables) {
    // Both files hold the BI ids id0 to id99 and differ in the Ovex ids alone: id99 is 1099 in one
    // and 5099 in the other. A -1 therefore cannot come from a complete table.
    auto file = [](int ovexBase) {
        std::string entries;
        for (int i = 0; i < 100; ++i) {
            entries += MapEntry("id" + std::to_string(i), std::to_string(ovexBase + i));
        }
        return MapFile(entries);
    };
    const std::string first = file(1000);
    const std::string second = file(5000);
    const auto scratch = config.Root() / "next.xml";
    config.WriteMap(first);
    // Loaded before the readers start, or their first lookups would find empty tables and count as
    // torn.
    ASSERT_TRUE(map.LoadBigdataMap());

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                // The first and last entries of the file, so a table that is still being filled
                // would probably lack at least the second.
                for (const char* id : {"id0", "id99"}) {
                    if (map.OvexIdFromBI(id) == -1) ++torn;
                }
                std::this_thread::yield();
            }
        });
    }
    // The first file is already loaded, so round 0 brings in the second and each round changes the
    // tables.
    for (int round = 0; round < 10; ++round) {
        // Swap the file in whole, so that every reading finds a complete file.
        testsupport::ConfigFolder::Write(scratch, round % 2 == 0 ? second : first);
        std::filesystem::rename(scratch, config.MapPath());
        ASSERT_TRUE(map.ReloadBigdataMap());
    }
    // Set before the join, since the readers loop until they see it.
    done = true;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
