/*
 * Checks how a catalogue file becomes two event tables, and what is logged on the way. Each test
 * writes XML through the fixture, runs the reader on that path, and compares the tables and
 * usually the full list of log lines. Those lists are compared whole and in order, so an
 * additional, missing or reworded log line fails a test just as a wrong record does. The fixture's
 * two tables live as long as one test, which lets a test read several times into tables that
 * already hold records.
 */
#include "BigDataXMLReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

using testsupport::LogRecord;
using Params = std::vector<std::pair<std::string, std::string>>;

namespace {

const LogRecord kBegin{1, L"BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)"};
const LogRecord kInvalid{4, L"stoll exception: invalid stoll argument(DE::StollS)"};

// Builds the closing line of a successful read; the counts are the table sizes after duplicates
// are dropped, not the number of entries in the file.
LogRecord EndLine(int managerCount, int ovexCount) {
    return {1, L"BigDataXMLReader end, managerInfoMap size " + std::to_wstring(managerCount) +
                   L" ovexInfoMap size " + std::to_wstring(ovexCount) +
                   L"(BigDataXMLReader::GetKtDataXmlInfo)"};
}

// Copies char by char without decoding, so it is right for ASCII text only; here it widens
// messages and the catalogue path.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

class BigDataXMLReaderTest : public testsupport::ConfigTest {
  protected:
    bool Read(const std::string& content) {
        config.WriteCatalogue(content);
        return Read();
    }
    // Reads whatever is on disk now, which lets a test remove the file first. The tables are
    // passed in as the last read left them.
    bool Read() {
        return BigDataXMLReader::GetKtDataXmlInfo(config.CataloguePath().string(), manager, ovex);
    }

    EventInfoMap manager;
    EventInfoMap ovex;
};

TEST_F(BigDataXMLReaderTest, ReadsRecordsWithDefaultsAndChoosesTableByType) {
    ASSERT_TRUE(Read(R"(<?xml version="1.0"?>
<anyRoot>
  <Event id="10" type="2" isBase="0" level="high">
    <Param name="first" type="int"/>
    <Param name="second" type="std::string"/>
    <Param type="bool"/>
  </Event>
  <Event id="11"/>
  <Event id="12" type="1" isBase="7"><Param name="only" type="std::string"/></Event>
  <Event id="13" type="3" isBase="1"/>
  <Event id="14" type="4" isBase="1"/>
</anyRoot>
)"));

    // Only type 1 goes to the `ovex` table. Types 2, 3 and 4 and the entry without a type go to
    // `manager`, hence four and one.
    ASSERT_EQ(manager.size(), 4u);
    ASSERT_EQ(ovex.size(), 1u);

    const EventInfo& full = manager.at("10");
    EXPECT_EQ(full.id, 10);
    EXPECT_EQ(full.type, 2);
    EXPECT_EQ(full.isBase, 0);
    EXPECT_EQ(full.level, "high");
    // The nameless parameter is kept with an empty name, so the positions of the others do not
    // shift.
    EXPECT_EQ(full.params, (Params{{"first", "int"}, {"second", "std::string"}, {"", "bool"}}));

    const EventInfo& bare = manager.at("11");
    // The two defaults differ: an absent type reads as 0, an absent isBase as 1.
    EXPECT_EQ(bare.type, 0);
    EXPECT_EQ(bare.isBase, 1);
    EXPECT_EQ(bare.level, "");
    EXPECT_TRUE(bare.params.empty());

    const EventInfo& typeOne = ovex.at("12");
    EXPECT_EQ(typeOne.id, 12);
    // The number is kept as written, not reduced to 0 or 1.
    EXPECT_EQ(typeOne.isBase, 7);
    EXPECT_EQ(typeOne.params, (Params{{"only", "std::string"}}));

    EXPECT_EQ(manager.at("13").type, 3);
    EXPECT_EQ(manager.at("14").type, 4);

    // Only the bare entry's absent "type" and "isBase" fail conversion, in attribute order.
    EXPECT_EQ(log.Lines(), (std::vector<LogRecord>{kBegin, kInvalid, kInvalid, EndLine(4, 1)}));
}

TEST_F(BigDataXMLReaderTest, KeysAreCanonicalAndTheFirstEntryOfAKeyWins) {
    ASSERT_TRUE(Read(R"(<catalogue>
  <Event id="042" type="2" isBase="0" level="a"/>
  <Event id="42" type="2" isBase="0" level="b"/>
  <Event id="+42" type="2" isBase="0" level="c"/>
  <Event id=" 42abc" type="2" isBase="0" level="d"/>
  <Event id="42" type="1" isBase="0" level="e"/>
  <Event id="-0017" type="2" isBase="0" level="f"/>
  <Event id="abc" type="2" isBase="0" level="g"/>
  <Event id="2147483648" type="2" isBase="0" level="h"/>
  <Event id="-2147483648" type="2" isBase="0" level="i"/>
  <Event id="-2147483649" type="2" isBase="0" level="k"/>
  <Event id="99999999999999999999" type="1" isBase="0" level="j"/>
</catalogue>
)"));

    std::vector<std::string> managerKeys;
    for (const auto& entry : manager) managerKeys.push_back(entry.first);
    // Keys come from the parsed number: "042", "42", "+42" and " 42abc" all give "42", where level
    // "a" came first. "abc", 2147483648 and -2147483649 all give "0", where "g" came first. The
    // expected order is that of text, so "-17" stands before "-2147483648".
    EXPECT_EQ(managerKeys, (std::vector<std::string>{"-17", "-2147483648", "0", "42"}));
    EXPECT_EQ(manager.at("42").level, "a");
    EXPECT_EQ(manager.at("-17").id, -17);
    EXPECT_EQ(manager.at("-2147483648").id, -2147483648LL);
    EXPECT_EQ(manager.at("-2147483648").level, "i");
    EXPECT_EQ(manager.at("0").level, "g");
    EXPECT_EQ(manager.at("0").id, 0);

    // The same id of type 1 lands in the other table; 20 digits overflow 64 bits and key 0.
    ASSERT_EQ(ovex.size(), 2u);
    EXPECT_EQ(ovex.at("42").level, "e");
    EXPECT_EQ(ovex.at("0").level, "j");

    // "abc" and the 64-bit overflow log; numbers just outside 32 bits are silently 0.
    const LogRecord outOfRange{4, L"stoll exception: stoll argument out of range(DE::StollS)"};
    EXPECT_EQ(log.Lines(), (std::vector<LogRecord>{kBegin, kInvalid, outOfRange, EndLine(4, 2)}));
}

TEST_F(BigDataXMLReaderTest, WalksFromTheFirstEventAndFirstParamThroughAllLaterSiblings) {
    ASSERT_TRUE(Read(R"(<root>
  <Header id="1" type="2" isBase="0"/>
  <Event id="5" type="2" isBase="0">
    <Note name="skipped" type="x"/>
    <Param name="p0" type="t0"/>
    <Other name="p1" type="t1"/>
    <Param name="p2" type="t2"/>
  </Event>
  <Trailer id="6" type="2" isBase="0"><Param name="t" type="u"/></Trailer>
</root>
)"));

    // Header stands before the first Event and is passed over, but Trailer, a later sibling, is
    // read although it has another name.
    EXPECT_EQ(manager.count("1"), 0u);
    ASSERT_EQ(manager.size(), 2u);
    // The same rule holds one level down: Note precedes the first Param and is skipped, while
    // Other follows it and counts as a parameter.
    EXPECT_EQ(manager.at("5").params, (Params{{"p0", "t0"}, {"p1", "t1"}, {"p2", "t2"}}));
    EXPECT_EQ(manager.at("6").params, (Params{{"t", "u"}}));
}

TEST_F(BigDataXMLReaderTest, FileWithoutEntriesGivesEmptyTablesAndTrue) {
    // A well-formed file without any Event is a success, unlike the failures in the next test, and
    // still logs its end line with both sizes 0.
    ASSERT_TRUE(Read("<root><Other id=\"1\"/></root>"));
    EXPECT_TRUE(manager.empty());
    EXPECT_TRUE(ovex.empty());
    EXPECT_EQ(log.Lines(), (std::vector<LogRecord>{kBegin, EndLine(0, 0)}));
}

TEST_F(BigDataXMLReaderTest, MissingOrUnparsableFileEmptiesTablesThatHeldRecords) {
    struct Case {
        const char* name;
        bool writeFile;
        std::string content;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missing", false, "", "FileExists null"},
        {"empty", true, "", "LoadFile null"},
        {"not xml", true, "id=1, type=2", "LoadFile null"},
        {"unclosed", true, "<root><Event id=\"1\">", "LoadFile null"},
    };
    const std::string path = config.CataloguePath().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills one record into each table, so that the checks for empty tables below prove they
        // were cleared.
        ASSERT_TRUE(Read(R"(<r><Event id="1" type="2"/><Event id="2" type="1"/></r>)"));
        ASSERT_EQ(manager.size(), 1u);
        ASSERT_EQ(ovex.size(), 1u);
        // Drops the lines of the successful read, leaving only those of the failing one to
        // compare.
        log.Clear();

        // Removing the file first gives the "missing" case its condition; the other cases then
        // write their own content.
        std::filesystem::remove(config.CataloguePath());
        if (c.writeFile) config.WriteCatalogue(c.content);
        EXPECT_FALSE(Read());
        EXPECT_TRUE(manager.empty());
        EXPECT_TRUE(ovex.empty());
        // The path follows the message with no separator, and the line has level 1, not the 4 of
        // conversion errors. No end line follows a failure.
        const LogRecord failure{1,
                                Widen(c.message + path) + L"(BigDataXMLReader::GetKtDataXmlInfo)"};
        EXPECT_EQ(log.Lines(), (std::vector<LogRecord>{kBegin, failure}));
    }
}
