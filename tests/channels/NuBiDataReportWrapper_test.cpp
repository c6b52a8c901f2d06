/*
 * Drives the report channel from config files to recorded reports: a test writes a report map, and
 * in some cases a catalogue of parameter names, loads them, calls Report and inspects the records
 * that came out. The map turns the caller's event id into the id that is sent. Parameters are
 * named by position, from the catalogue first, then from the built-in names, and with an empty
 * name past both. The files have to be written before the load, because a table that has loaded is
 * not read again.
 */
#include "NuBiDataReportWrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BigdataMapUtil.h"
#include "NuServerEventClassFactory.h"
#include "TestSupport.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;
using testsupport::MapEntry;
using testsupport::MapFile;

}  // namespace

class BiReportTest : public testsupport::ConfigTest {
  protected:
    // The map has to be on disk before Init reads it, and so does any catalogue a test wants.
    // Clearing the log afterwards drops whatever loading wrote, so a later check for an empty log
    // speaks of Report alone.
    void InitWithMap(const std::string& entries) {
        config.WriteMap(MapFile(entries));
        channel->Init();
        log.Clear();
    }

    NuBiDataReportWrapper* channel = NuBiDataReportWrapper::GetInstance();
};

// No catalogue is written here, so both names can come only from the built-in table. The map turns
// 619001200 into 1001, the id the record must carry.
TEST_F(BiReportTest, InstallEventIsSentWithItsBuiltInParameterNames) {
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel, NuBiDataReportWrapper::GetInstance());
    InitWithMap(MapEntry("619001200", "1001"));

    EXPECT_TRUE(channel->Report(619001200, {"1.0", "0"}));

    const std::vector<Zerel> sent = reports.Records();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetId(), 1001);
    EXPECT_EQ(sent[0].GetParams(), (Params{{"install_version", "1.0"}, {"install_result", "0"}}));
    EXPECT_TRUE(sent[0].GetFilePaths().empty());
    EXPECT_FALSE(sent[0].HasTime());
    EXPECT_TRUE(log.Lines().empty());
}

// In the first case the catalogue names only position 0, so "1.0" becomes version, "0" falls back
// to the built-in install_result, and "extra" has no name in either table. Event 619003006 is
// absent from the catalogue and takes both names from the built-in table. An empty argument keeps
// its place and name, and a call without arguments still sends a record.
TEST_F(BiReportTest, EachArgumentIsNamedByItsPositionCatalogueFirst) {
    config.WriteCatalogue(R"(<r>
  <Event id="77" type="2"><Param name="a" type="int"/><Param name="b" type="int"/></Event>
  <Event id="619001200" type="2"><Param name="version" type="std::string"/></Event>
</r>)");
    InitWithMap(MapEntry("619001200", "1001") + MapEntry("77", "7") + MapEntry("619003006", "36"));

    struct Case {
        int biEventId;
        std::vector<std::string> args;
        Params params;
    };
    const std::vector<Case> cases = {
        {619001200,
         {"1.0", "0", "extra"},
         {{"version", "1.0"}, {"install_result", "0"}, {"", "extra"}}},
        {619003006, {"", "after"}, {{"startTypeBefore", ""}, {"startTypeAfter", "after"}}},
        {77, {"x", "y", "z"}, {{"a", "x"}, {"b", "y"}, {"", "z"}}},
        {77, {}, {}},
    };
    for (const Case& c : cases) {
        // Without this, sent[0] would still be the first case's record and the size check would
        // fail from the second case on.
        reports.Clear();
        EXPECT_TRUE(channel->Report(c.biEventId, c.args)) << c.biEventId;
        const std::vector<Zerel> sent = reports.Records();
        ASSERT_EQ(sent.size(), 1u) << c.biEventId;
        EXPECT_EQ(sent[0].GetParams(), c.params) << c.biEventId;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BiReportTest, IdIsLookedUpAsItsDecimalText) {
    // Only "-42" and "0" are spelled the way the number itself prints. "+42", "042", "-0" and
    // "0619001201" have the same numeric values as ids reported below but must not match them, so
    // 42 and 619001201 find nothing.
    InitWithMap(MapEntry("-42", "12") + MapEntry("0", "13") + MapEntry("0619001201", "14") +
                MapEntry("+42", "15") + MapEntry("042", "16") + MapEntry("-0", "17"));

    EXPECT_TRUE(channel->Report(-42, {"v"}));
    EXPECT_TRUE(channel->Report(0, {}));
    EXPECT_FALSE(channel->Report(42, {"v"}));
    EXPECT_FALSE(channel->Report(619001201, {"v"}));
    // This id has no entry under any spelling. Like the other misses it returns false, sends
    // nothing and logs nothing.
    EXPECT_FALSE(channel->Report(619001200, {"v"}));

    const std::vector<Zerel> sent = reports.Records();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].GetId(), 12);
    EXPECT_EQ(sent[0].GetParams(), (Params{{"", "v"}}));
    EXPECT_EQ(sent[1].GetId(), 13);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BiReportTest, NothingIsSentBeforeTheReportMapHasLoaded) {
    config.WriteMap(MapFile(MapEntry("619001200", "1001")));
    // A map on disk is not enough: Report does not load it by itself, and the call fails without
    // leaving a record. The same call succeeds once Init has run.
    EXPECT_FALSE(channel->Report(619001200, {"1.0", "0"}));
    EXPECT_TRUE(reports.Records().empty());

    channel->Init();
    EXPECT_TRUE(channel->Report(619001200, {"1.0", "0"}));
    EXPECT_EQ(reports.Records().size(), 1u);
}

TEST_F(BiReportTest, InitDoesNotRereadTablesThatHaveLoaded) {
    config.WriteCatalogue(R"(<r><Event id="77" type="2"><Param name="a" type="int"/></Event></r>)");
    InitWithMap(MapEntry("77", "7"));

    // Both files now differ from what was loaded. Id 7 and name "a" in the record below show that
    // the second Init kept both tables; 8 or "b" would mean that one was read again.
    config.WriteCatalogue(R"(<r><Event id="77" type="2"><Param name="b" type="int"/></Event></r>)");
    config.WriteMap(MapFile(MapEntry("77", "8")));
    channel->Init();

    ASSERT_TRUE(channel->Report(77, {"x"}));
    const std::vector<Zerel> sent = reports.Records();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetId(), 7);
    EXPECT_EQ(sent[0].GetParams(), (Params{{"a", "x"}}));
}

TEST_F(BiReportTest, ReportsRacingTheCatalogueLoadSwitchNamesOnceAndForGood) {
    std::string catalogue = "<r>";
    // Many entries, so that the load takes long enough for reports to overlap it.
    for (int id = 1; id <= 3000; ++id) catalogue += "<Event id=\"" + std::to_string(id) + "\"/>";
    config.WriteCatalogue(catalogue + R"(<Event id="619001200" type="2">
  <Param name="c0" type="t"/><Param name="c1" type="t"/><Param name="c2" type="t"/></Event></r>)");
    config.WriteMap(MapFile(MapEntry("619001200", "1001")));
    // Loads the map alone instead of calling Init, so reports already go out while the catalogue
    // is still missing and start with the built-in names.
    ASSERT_TRUE(BigdataMapUtil::GetInstance().LoadBigdataMap());

    // No name appears in both lists, so each name in a record tells which table it came from. The
    // third position has no built-in name and is empty until the catalogue is there.
    const std::vector<std::string> before = {"install_version", "install_result", ""};
    const std::vector<std::string> after = {"c0", "c1", "c2"};
    std::atomic<bool> loaded{false};
    std::atomic<int> running{0};
    auto reporter = [&] {
        running.fetch_add(1);
        // Go on for a while after the load has returned.
        for (int afterLoad = 0; afterLoad < 50;) {
            if (loaded.load()) ++afterLoad;
            ASSERT_TRUE(channel->Report(619001200, {"a", "b", "c"}));
        }
    };
    std::thread first(reporter);
    // Both reporters must be running before the load starts, or it could finish without any report
    // overlapping it.
    std::thread second(reporter);
    while (running.load() < 2) std::this_thread::yield();
    ASSERT_TRUE(NuServerEventClassFactory::GetInstance().Load());
    loaded = true;
    first.join();
    second.join();
    EXPECT_TRUE(channel->Report(619001200, {"a", "b", "c"}));

    // Each record: built-in names up to some position, the catalogue's from there on; never back.
    const std::vector<Zerel> sent = reports.Records();
    // Each reporter sends at least 50 reports after seeing the flag, and the call after the joins
    // adds one: 50 + 50 + 1 = 101.
    ASSERT_GE(sent.size(), 101u);
    for (const Zerel& record : sent) {
        const Params& params = record.GetParams();
        ASSERT_EQ(params.size(), 3u);
        // Counts the leading built-in names; the rest must be the catalogue's. Install_version,
        // c1, c2 gives 1 and passes, as the load may land in the middle of a report. C0,
        // install_result, c2 gives 0 and fails at position 1, because a later lookup went back to
        // the old names.
        size_t switched = 0;
        while (switched < 3 && params[switched].first == before[switched]) ++switched;
        for (size_t i = switched; i < 3; ++i) EXPECT_EQ(params[i].first, after[i]) << i;
    }
    EXPECT_EQ(sent.back().GetParams(), (Params{{"c0", "a"}, {"c1", "b"}, {"c2", "c"}}));
}
