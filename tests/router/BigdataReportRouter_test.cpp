/*
 * Checks where BigdataReportRouter sends an event, given a report map, a catalogue of event types,
 * a plugin list and a region. The fixture writes both files to a temporary config folder before a
 * test starts and records the plugin and property lookups the router makes; the test itself calls
 * Init, which reads the files, and sets plugins and region as it needs. NeedReportOvex depends on
 * all four inputs, whereas the two region judgements and the channel switches must follow the
 * report map alone.
 */
#include "BigdataReportRouter.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "PrivateAccess.h"
#include "ProdfitControl.h"
#include "TestSupport.h"

using testsupport::MapEntry;
using testsupport::MapFile;

// The two region judgements are private.
struct ChinaJudge {
    using type = UploadChannel (*)(const std::string&);
};
// Has the same type as ChinaJudge but must stay a separate struct: PrivateMember keeps one pointer
// per tag, so a shared tag would let one judgement overwrite the other.
struct OverseaJudge {
    using type = UploadChannel (*)(const std::string&);
};
template struct testsupport::GrabPrivate<ChinaJudge, &BigdataReportRouter::JudgeChinaUploadChannel>;
template struct testsupport::GrabPrivate<OverseaJudge,
                                         &BigdataReportRouter::JudgeOverseaUploadChannel>;

struct BigdataReportRouterInspector {
    static UploadChannel China(const std::string& eventId) {
        return testsupport::PrivateMember<ChinaJudge>::value(eventId);
    }
    static UploadChannel Oversea(const std::string& eventId) {
        return testsupport::PrivateMember<OverseaJudge>::value(eventId);
    }
};

namespace {

// Event ids: 1xxx are mapped in the report map, 2xxx are not; the last digits give the type.
// 9000 is mapped but not in the catalogue, 9001 is in neither.
const char kCatalogue[] = R"(<events>
  <Event id="1001" type="1"/>
  <Event id="1002" type="2"/>
  <Event id="2002" type="2"/>
  <Event id="1003" type="3"/>
  <Event id="1004" type="4"/>
  <Event id="2004" type="4"/>
  <Event id="1006" type="6"/>
  <Event id="2006" type="6"/>
  <Event id="1009" type="-1"/>
</events>
)";

// The optional arguments are the Ulsdk switch and then the BI switch, so 1002 turns off only Ulsdk
// and 1004 only BI. The other entries keep both switches on by default.
std::string ReportMap() {
    return MapFile(MapEntry("1001", "501") + MapEntry("1002", "502", "false", "true") +
                   MapEntry("1003", "503") + MapEntry("1004", "504", "true", "false") +
                   MapEntry("1006", "506") + MapEntry("1009", "509") + MapEntry("9000", "900"));
}

struct Query {
    std::string kind;
    std::string name;
    std::string value;
    bool operator==(const Query& other) const {
        return kind == other.kind && name == other.name && value == other.value;
    }
};

// GoogleTest finds this overload through the argument's namespace and uses it to print readable
// values when a comparison of queries fails.
void PrintTo(const Query& query, std::ostream* out) {
    *out << "{" << query.kind << ", " << query.name << ", " << query.value << "}";
}

}  // namespace

class BigdataReportRouterTest : public testsupport::ConfigTest {
  protected:
    // The config folder is a member of the base fixture, so it already exists here. Init is left
    // to the tests, because some of them check the state before it or change the files first.
    void SetUp() override {
        config.WriteMap(ReportMap());
        config.WriteCatalogue(kCatalogue);
        prodfit::SetQueryObserver(
            [this](const std::string& kind, const std::string& name, const std::string& value) {
                std::lock_guard<std::mutex> guard(mutex_);
                queries_.push_back({kind, name, value});
            });
    }
    // The observer captures this, so it is removed while mutex_ and queries_ still exist.
    void TearDown() override {
        prodfit::SetQueryObserver(nullptr);
        prodfit::Reset();
    }

    static void SetChina() { prodfit::SetProperty("KTLoginGuide", "china"); }
    static void SetOversea() { prodfit::SetProperty("KTLoginGuide", "global"); }

    // Swapping empties the store, so a second call returns only the lookups made after the first.
    std::vector<Query> TakeQueries() {
        std::lock_guard<std::mutex> guard(mutex_);
        std::vector<Query> taken;
        taken.swap(queries_);
        return taken;
    }

  private:
    std::mutex mutex_;
    std::vector<Query> queries_;
};

struct DecisionRow {
    bool china;
    std::string eventId;
    bool expected;
};

void PrintTo(const DecisionRow& row, std::ostream* out) {
    *out << (row.china ? "china " : "oversea ") << row.eventId << " -> " << row.expected;
}

class NeedReportOvexDecision : public BigdataReportRouterTest,
                               public ::testing::WithParamInterface<DecisionRow> {};

// The catalogue type is a set of bits: 1003 has type 3 = 2 + 1, so it passes overseas (bit 2) and
// fails in China (bit 4), while 1006 with 6 = 4 + 2 passes in both and -1 has every bit set. An
// overseas row sets no region at all, so it relies on anything other than "china" counting as
// overseas.
TEST_P(NeedReportOvexDecision, FollowsRegionBitAndReportMap) {
    const DecisionRow& row = GetParam();
    BigdataReportRouter::Init();
    prodfit::SetPlugins({"BigData"});
    if (row.china) SetChina();
    EXPECT_EQ(BigdataReportRouter::NeedReportOvex(row.eventId), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Regions, NeedReportOvexDecision,
                         ::testing::Values(
                             // China: bit 4 and a report map entry, whatever the entry's switches.
                             DecisionRow{true, "1004", true}, DecisionRow{true, "2004", false},
                             DecisionRow{true, "1006", true}, DecisionRow{true, "2006", false},
                             DecisionRow{true, "1002", false}, DecisionRow{true, "1003", false},
                             DecisionRow{true, "1001", false}, DecisionRow{true, "1009", true},
                             DecisionRow{true, "9000", false}, DecisionRow{true, "9001", false},
                             // Overseas: bit 2 and a report map entry.
                             DecisionRow{false, "1002", true}, DecisionRow{false, "2002", false},
                             DecisionRow{false, "1006", true}, DecisionRow{false, "2006", false},
                             DecisionRow{false, "1004", false}, DecisionRow{false, "1003", true},
                             DecisionRow{false, "1001", false}, DecisionRow{false, "1009", true},
                             DecisionRow{false, "9000", false}, DecisionRow{false, "9001", false}),
                         [](const ::testing::TestParamInfo<DecisionRow>& row) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. The same id occurs in both regions, so the prefix
                             // keeps China_1004 apart from Oversea_1004.
                             return std::string(row.param.china ? "China_" : "Oversea_") +
                                    row.param.eventId;
                         });

TEST_F(BigdataReportRouterTest, WithoutBigDataPluginOnlyThePluginIsAsked) {
    BigdataReportRouter::Init();
    // Near misses only: the name must match "BigData" exactly, including case and trailing space.
    prodfit::SetPlugins({"bigdata", "BigData ", "Other"});
    SetChina();
    const std::vector<std::string> ids = {"1004", "1006", "1002", "9000", "9001"};
    for (const std::string& id : ids) {
        EXPECT_FALSE(BigdataReportRouter::NeedReportOvex(id)) << id;
    }
    // Five ids give five plugin lookups and no property lookup, so a missing plugin ends the call
    // before the region is read, even for ids that would be refused anyway.
    EXPECT_EQ(TakeQueries(), std::vector<Query>(ids.size(), Query{"plugin", "BigData", ""}));
}

// Region and plugins change between calls without another Init, so an answer cached from an
// earlier call would fail here.
TEST_F(BigdataReportRouterTest, AsksPluginThenRegionAfreshForEveryQuery) {
    BigdataReportRouter::Init();
    prodfit::SetPlugins({"BigData"});
    SetChina();
    EXPECT_TRUE(BigdataReportRouter::NeedReportOvex("1004"));
    SetOversea();
    EXPECT_FALSE(BigdataReportRouter::NeedReportOvex("1004"));
    EXPECT_TRUE(BigdataReportRouter::NeedReportOvex("1002"));
    prodfit::SetPlugins({});
    EXPECT_FALSE(BigdataReportRouter::NeedReportOvex("1002"));

    const Query plugin{"plugin", "BigData", ""};
    // The value is the one the router asks about, not the one currently set: it stays "china" for
    // the second and third calls, made while the property is "global".
    const Query region{"property", "KTLoginGuide", "china"};
    // Three calls with the plugin give two lookups each, and the last one, without it, gives one:
    // seven in all.
    EXPECT_EQ(TakeQueries(),
              (std::vector<Query>{plugin, region, plugin, region, plugin, region, plugin}));
}

// With nothing loaded, an id has no map entry: that refuses Ovex but leaves BI and Ulsdk open,
// just as for an unmapped id after loading.
TEST_F(BigdataReportRouterTest, BeforeInitNothingIsReportedToOvexAndEveryChannelIsOpen) {
    prodfit::SetPlugins({"BigData"});
    SetChina();
    EXPECT_FALSE(BigdataReportRouter::NeedReportOvex("1004"));
    EXPECT_TRUE(BigdataReportRouter::CanReportBI("1004"));
    EXPECT_TRUE(BigdataReportRouter::CanReportUlsdk("1002"));

    BigdataReportRouter::Init();
    EXPECT_TRUE(BigdataReportRouter::NeedReportOvex("1004"));
    EXPECT_FALSE(BigdataReportRouter::CanReportBI("1004"));
    EXPECT_FALSE(BigdataReportRouter::CanReportUlsdk("1002"));
}

TEST_F(BigdataReportRouterTest, InitLoadsMapThenCatalogueAndRetriesOnlyWhatFailed) {
    std::filesystem::remove(config.MapPath());
    std::filesystem::remove(config.CataloguePath());
    BigdataReportRouter::Init();
    const auto lines = log.Lines();
    // One line comes from the map and two from the catalogue, and their order shows that the map
    // is read first.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, 4);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the line open.
    EXPECT_EQ(lines[0].text.rfind(L"bigdata_map.xml not exists in: ", 0), 0u);
    EXPECT_EQ(lines[1].text, L"BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)");
    EXPECT_EQ(lines[2].text.rfind(L"FileExists null", 0), 0u);

    config.WriteMap(ReportMap());
    log.Clear();
    BigdataReportRouter::Init();
    const auto mapOnly = log.Lines();  // the map loads silently; the catalogue fails again
    ASSERT_EQ(mapOnly.size(), 2u);
    EXPECT_EQ(mapOnly[0].text, L"BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)");

    config.WriteCatalogue(kCatalogue);
    log.Clear();
    BigdataReportRouter::Init();
    // The second call must add no line. Had it read the catalogue again, another "begin" line
    // would sit between the first and last lines and fail the loop below.
    BigdataReportRouter::Init();
    // One catalogue reading and nothing from the map.
    const auto reloaded = log.Lines();
    ASSERT_FALSE(reloaded.empty());
    EXPECT_EQ(reloaded.front().text, L"BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)");
    EXPECT_EQ(reloaded.back().text,
              L"BigDataXMLReader end, managerInfoMap size 8 ovexInfoMap size 1"
              L"(BigDataXMLReader::GetKtDataXmlInfo)");
    for (size_t i = 1; i + 1 < reloaded.size(); ++i) {
        EXPECT_EQ(reloaded[i].text, L"stoll exception: invalid stoll argument(DE::StollS)");
    }

    // No region is set, so 1002 goes by bit 2. A true answer needs both its map entry and its
    // catalogue type, so both retries took effect.
    prodfit::SetPlugins({"BigData"});
    EXPECT_TRUE(BigdataReportRouter::NeedReportOvex("1002"));
}

// Each region reads only its own switch: 1002 overseas goes to Ovex alone although its BI switch
// is on, and 1004 in China stays off Ulsdk although that switch is on.
TEST_F(BigdataReportRouterTest, JudgeTablesFollowTheReportMapOnly) {
    struct Row {
        const char* eventId;
        bool china;
        bool bi, ovex, ulsdk;
    };
    const Row rows[] = {
        {"9001", true, true, false, false},   // unmapped: BI only
        {"1004", true, false, true, false},   // BI switch off: Ovex only
        {"1006", true, true, true, false},    // BI switch on: BI and Ovex
        {"9001", false, false, false, true},  // unmapped: Ulsdk only
        {"1006", false, false, true, true},   // Ulsdk switch on: Ovex and Ulsdk
        {"1002", false, false, true, false},  // Ulsdk switch off: Ovex only
        {"2004", true, true, false, false},   // in the catalogue only: as unmapped
    };
    BigdataReportRouter::Init();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.eventId) + (row.china ? " china" : " oversea"));
        const UploadChannel channel = row.china
                                          ? BigdataReportRouterInspector::China(row.eventId)
                                          : BigdataReportRouterInspector::Oversea(row.eventId);
        EXPECT_EQ(channel.reportBI, row.bi);
        EXPECT_EQ(channel.reportOvex, row.ovex);
        EXPECT_EQ(channel.reportUlsdk, row.ulsdk);
    }
    // The judgements look up neither plugin nor region; choosing between them is left to the
    // caller.
    EXPECT_TRUE(TakeQueries().empty());
}

TEST_F(BigdataReportRouterTest, ChannelSwitchesComeFromTheReportMapAlone) {
    BigdataReportRouter::Init();
    // No plugin and no region: the switches do not depend on them.
    EXPECT_FALSE(BigdataReportRouter::CanReportBI("1004"));
    EXPECT_TRUE(BigdataReportRouter::CanReportUlsdk("1004"));
    EXPECT_TRUE(BigdataReportRouter::CanReportBI("1002"));
    EXPECT_FALSE(BigdataReportRouter::CanReportUlsdk("1002"));
    // Ids are matched as text: "01004" equals 1004 as a number, yet it counts as unmapped and
    // leaves BI open where "1004" closes it.
    for (const char* unmapped : {"2004", "9001", "01004"}) {
        EXPECT_TRUE(BigdataReportRouter::CanReportBI(unmapped)) << unmapped;
        EXPECT_TRUE(BigdataReportRouter::CanReportUlsdk(unmapped)) << unmapped;
    }
    EXPECT_TRUE(TakeQueries().empty());
}
