/*
 * Builds messages with GetMsg, sends them with SendMsg and checks the resulting record, log line
 * and changes to the message. GetMsg stores the id and JSON text unparsed and adds a class digit
 * and a local time stamp. SendMsg maps the id to a number, takes parameters from one source, then
 * adds the version, file paths and event time. It needs the report map loaded by Init, and its
 * time results depend on the process-wide time zone, so the fixture sets both before each test.
 */
#include "ZerelDataReportWrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BigdataMapUtil.h"
#include "TestSupport.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;
using testsupport::LogRecord;
using testsupport::MapEntry;
using testsupport::MapFile;

// The zone applies to the whole process and stays in force after the test. The assertions leave
// only this function, not the test that called it.
void UseTimeZone(const char* zone) {
#ifdef _WIN32
    // The Windows runtime knows no zone names: its TZ is name, hours west of UTC, daylight name.
    const std::map<std::string, std::string> windowsForms = {
        {"UTC", "UTC0"}, {"Asia/Kolkata", "IST-5:30"}, {"Europe/Berlin", "CET-1CEST"}};
    // at() throws for a zone without a row in the table, so a new zone name needs its Windows form
    // there. Offsets count westwards, which makes zones east of UTC negative.
    ASSERT_EQ(_putenv_s("TZ", windowsForms.at(zone).c_str()), 0);
    _tzset();
#else
    // The last argument replaces a TZ that is already set. tzset must follow, because localtime_r
    // is not required to look at TZ again by itself.
    ASSERT_EQ(setenv("TZ", zone, 1), 0);
    tzset();
#endif
}

// Gives year to second as 14 digits, so instant 0 in UTC is 19700101000000. The failure text can
// never equal such a stamp.
std::string LocalStamp(time_t seconds) {
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &seconds) != 0) return "localtime failed";
#else
    if (localtime_r(&seconds, &local) == nullptr) return "localtime failed";
#endif
    char buffer[32] = {};
    std::strftime(buffer, sizeof(buffer), "%Y%m%d%H%M%S", &local);
    return buffer;
}

}  // namespace

TEST(GetMsgTest, ClassDigitComesFromTheFirstByteOfTheId) {
    // Only the first byte counts, with no skipping of spaces or signs, and ids without a matching
    // digit fall back to 6. The byte b9 is the digit 9 (hex 39) with its top bit set, so it must
    // not be taken for one.
    const std::vector<std::pair<std::string, int>> cases = {
        {"9", 9},  {"919001200", 9}, {"8x", 8}, {"7", 7},  {"619001200", 6}, {"", 6},
        {" 9", 6}, {"a9", 6},        {"0", 6},  {"-9", 6}, {"\xb9", 6},
    };
    for (const auto& c : cases) {
        const LogInfo info = ZerelDataReportWrapper::Instance().GetMsg(c.first, "");
        EXPECT_EQ(info.eventClass, c.second) << "'" << c.first << "'";
        EXPECT_EQ(info.biId, c.first);
    }
}

TEST(GetMsgTest, JsonIsStoredAsGivenAndTheOtherFieldsKeepTheirDefaults) {
    // Broken JSON is no error at this stage, since the text is parsed only when the message is
    // sent. The third text carries its length of 7 because it contains a NUL byte.
    const std::vector<std::string> texts = {"", "{not json", std::string("{\"a\":\0}", 7),
                                            R"({"a":1})"};
    for (const std::string& json : texts) {
        const LogInfo info = ZerelDataReportWrapper::Instance().GetMsg("619001200", json);
        EXPECT_EQ(info.jsonParams, json);
        EXPECT_EQ(info.sendStatus, 0);
        EXPECT_EQ(info.reserved, 0);
        EXPECT_TRUE(info.reservedText.empty());
        EXPECT_TRUE(info.appVersion.empty());
        EXPECT_TRUE(info.filePaths.empty());
        EXPECT_TRUE(info.extraFilePaths.empty());
        EXPECT_TRUE(info.indexedParams.empty());
        EXPECT_TRUE(info.namedParams.empty());
    }
}

TEST(GetMsgTest, StampIsTheLocalTimeOfTheCall) {
    // Half-hour offset: a stamp in UTC, or in a whole-hour zone, cannot pass for local time.
    UseTimeZone("Asia/Kolkata");
    const time_t before = time(nullptr);
    const LogInfo info = ZerelDataReportWrapper::Instance().GetMsg("619001200", "");
    const time_t after = time(nullptr);

    std::set<std::string> during;
    // The clock may tick during the call, so the stamp of each second from before to after is
    // accepted.
    for (time_t t = before; t <= after; ++t) during.insert(LocalStamp(t));
    EXPECT_THAT(during, ::testing::Contains(info.timestamp));
    EXPECT_EQ(info.timestamp.size(), 14u);
}

class SendMsgTest : public testsupport::ConfigTest {
  protected:
    void SetUp() override {
        // An earlier test may have left another zone in force. In UTC, a timestamp's digits
        // convert to the expected seconds without an offset.
        UseTimeZone("UTC");
        config.WriteMap(
            MapFile(MapEntry("619001200", "4242") + MapEntry("-7", "3") + MapEntry("77", "5")));
        channel.Init();
        // Proves that the map has loaded, so a later refusal can only be due to the id. Clearing
        // the log then removes what loading wrote.
        ASSERT_TRUE(BigdataMapUtil::GetInstance().IsBIIdMaped("619001200"));
        log.Clear();
    }

    // Sends `info` and returns the one record handed to the event service.
    Zerel SendOne(LogInfo& info) {
        // Earlier records would otherwise be counted along with the one from this call.
        reports.Clear();
        EXPECT_TRUE(channel.SendMsg(info)) << info.biId;
        const std::vector<Zerel> sent = reports.Records();
        EXPECT_EQ(sent.size(), 1u) << info.biId;
        // A function that returns a value cannot use ASSERT, so when nothing was sent a
        // placeholder record lets the caller go on without reading an empty list.
        return sent.empty() ? Zerel(Zerel::INVALID_NUM) : sent.back();
    }

    // The event time of a message with `timestamp`.
    int64_t EventTime(const std::string& timestamp) {
        LogInfo info;
        info.biId = "77";
        info.timestamp = timestamp;
        const Zerel record = SendOne(info);
        EXPECT_TRUE(record.HasTime()) << timestamp;
        return record.GetTime();
    }

    ZerelDataReportWrapper& channel = ZerelDataReportWrapper::Instance();
};

TEST_F(SendMsgTest, FullRecordGoesOutInOrderAndIsLoggedOnce) {
    LogInfo info = channel.GetMsg("619001200", "");
    info.sendStatus = 5;
    info.reserved = 9;
    info.reservedText = "kept";
    // The pair with empty name and value must be sent like the others, not skipped.
    info.namedParams = {{"k", "v"}, {"", ""}};
    info.filePaths = {"/tmp/a.log", "/tmp/b.log"};
    info.extraFilePaths = {"/tmp/c.dmp"};
    info.appVersion = "1.2.3";
    info.timestamp = "20240305070809";
    // Copied before sending, so the fields can be compared with their earlier values afterwards.
    LogInfo expectedAfter = info;
    expectedAfter.sendStatus = 0;

    const Zerel record = SendOne(info);

    EXPECT_EQ(record.GetId(), 4242);
    // The version is added as one more parameter after the message's own, and the extra paths
    // follow the ordinary ones in a single list. The time is 2024-03-05 07:08:09 UTC.
    EXPECT_EQ(record.GetParams(), (Params{{"k", "v"}, {"", ""}, {"NuAppVersion__", "1.2.3"}}));
    EXPECT_EQ(record.GetFilePaths(),
              (std::vector<std::string>{"/tmp/a.log", "/tmp/b.log", "/tmp/c.dmp"}));
    EXPECT_EQ(record.GetTime(), 1709622489);
    EXPECT_THAT(log.Lines(),
                ::testing::ElementsAre(LogRecord{1,
                                                 L"[ovex]619001200 => 4242 has reported to ovex"
                                                 L"(ZerelDataReportWrapper::SendMsg)"}));

    // Only sendStatus changes.
    EXPECT_EQ(info.sendStatus, 0);
    EXPECT_EQ(info.reserved, expectedAfter.reserved);
    EXPECT_EQ(info.reservedText, expectedAfter.reservedText);
    EXPECT_EQ(info.namedParams, expectedAfter.namedParams);
    EXPECT_EQ(info.filePaths, expectedAfter.filePaths);
    EXPECT_EQ(info.extraFilePaths, expectedAfter.extraFilePaths);
    EXPECT_EQ(info.appVersion, expectedAfter.appVersion);
    EXPECT_EQ(info.timestamp, expectedAfter.timestamp);
}

TEST_F(SendMsgTest, EmptyPathsAndVersionAddNothingAndANegativeIdIsLoggedAsSent) {
    LogInfo info;
    info.biId = "-7";
    info.indexedParams = {{0, "v"}};
    const Zerel record = SendOne(info);
    EXPECT_EQ(record.GetId(), 3);
    // No NuAppVersion__ entry appears for an empty version, and position 0 has an empty name
    // because -7 has no known parameter names.
    EXPECT_EQ(record.GetParams(), (Params{{"", "v"}}));
    EXPECT_TRUE(record.GetFilePaths().empty());
    EXPECT_THAT(log.Lines(),
                ::testing::ElementsAre(LogRecord{1,
                                                 L"[ovex]-7 => 3 has reported to ovex"
                                                 L"(ZerelDataReportWrapper::SendMsg)"}));
}

TEST_F(SendMsgTest, ExactlyOneParameterSourceIsUsed) {
    struct Case {
        const char* what;
        std::string json;
        Params named;
        std::map<int32_t, std::string> indexed;
        Params sent;
    };
    const Params named = {{"n1", "a"}, {"n0", "b"}};
    const std::map<int32_t, std::string> indexed = {{0, "i0"}};
    // JSON comes first, then named, then indexed parameters. Any JSON text that is not empty
    // settles the choice, even if it is invalid or holds no members: named and indexed values are
    // then ignored, not used as a fallback. In the first case the number 2 arrives as text and j2
    // stays ahead of j1, as in the document.
    const std::vector<Case> cases = {
        {"json wins", R"({"j2":"x","j1":2})", named, indexed, {{"j2", "x"}, {"j1", "2"}}},
        {"invalid json sends nothing", "{\"j\":", named, indexed, {}},
        {"json array sends nothing", R"(["x"])", named, indexed, {}},
        {"empty json object", "{}", named, indexed, {}},
        {"named next", "", named, indexed, named},
        {"positions last", "", {}, indexed, {{"install_version", "i0"}}},
        {"no source", "", {}, {}, {}},
    };
    for (const Case& c : cases) {
        LogInfo info;
        info.biId = "619001200";
        info.jsonParams = c.json;
        info.namedParams = c.named;
        info.indexedParams = c.indexed;
        info.appVersion = "9";
        info.filePaths = {"/f"};
        const Zerel record = SendOne(info);
        Params expected = c.sent;
        // Version, paths and time go out whichever source is used, even when it yields nothing.
        expected.emplace_back("NuAppVersion__", "9");
        EXPECT_EQ(record.GetParams(), expected) << c.what;
        EXPECT_EQ(record.GetFilePaths(), std::vector<std::string>{"/f"}) << c.what;
        EXPECT_TRUE(record.HasTime()) << c.what;
    }
}

TEST_F(SendMsgTest, PositionsGoInKeyOrderUnderTheirNames) {
    LogInfo info;
    info.biId = "619001200";
    // The keys are inserted out of order, but the map runs through them as -1, 0, 1, 2. Only 0 and
    // 1 have built-in names, so the outer two are sent with an empty one.
    info.indexedParams[2] = "c";
    info.indexedParams[0] = "a";
    info.indexedParams[1] = "b";
    info.indexedParams[-1] = "m";
    EXPECT_EQ(SendOne(info).GetParams(),
              (Params{{"", "m"}, {"install_version", "a"}, {"install_result", "b"}, {"", "c"}}));
}

TEST_F(SendMsgTest, InitLoadsTheReportMapOnlySoPositionsUseTheBuiltInNames) {
    config.WriteCatalogue(
        R"(<r><Event id="619001200" type="2"><Param name="version" type="t"/></Event></r>)");
    channel.Init();
    LogInfo info;
    info.biId = "619001200";
    info.indexedParams = {{0, "a"}};
    // With the catalogue loaded, the name would be version, as it is for events reported through
    // NuBiDataReportWrapper after its own Init.
    EXPECT_EQ(SendOne(info).GetParams(), (Params{{"install_version", "a"}}));
}

TEST_F(SendMsgTest, UnmappedIdIsRefusedSilentlyButSendStatusIsCleared) {
    // The forms with a space or a leading zero show that the id is matched as text, not as a
    // number.
    for (const char* biId : {"619001201", "", " 619001200", "0619001200", "7"}) {
        LogInfo info;
        info.biId = biId;
        info.sendStatus = 3;
        info.namedParams = {{"k", "v"}};
        EXPECT_FALSE(channel.SendMsg(info)) << "'" << biId << "'";
        // The status is reset on refusal as well as on success, so only the return value tells
        // whether the message went out.
        EXPECT_EQ(info.sendStatus, 0);
    }
    EXPECT_TRUE(reports.Records().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SendMsgTest, FourteenDigitTimestampIsReadAsLocalTimeWithCarries) {
    // Out-of-range parts carry over: month 13 of 2024 becomes January 2025, and 23:59:60 becomes
    // midnight. Where the runtime cannot represent the date, -1 is sent as the event time and the
    // record still counts as having one.
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"19700101000000", 0},          {"20240305070809", 1709622489},
        {"20241305070809", 1736060889},  // month 13: January of the next year
        {"20240300000000", 1709164800},  // day 0: the last day of February
        {"20241231235960", 1735689600},  // second 60: the next minute
#ifdef _WIN32
        {"19600101000000", -1},  // the Windows runtime represents no instant before 1970
#else
        {"19600101000000", -315619200},
#endif
    };
    for (const auto& c : cases) EXPECT_EQ(EventTime(c.first), c.second) << c.first;
}

TEST_F(SendMsgTest, OtherTimestampsGiveTheTimeOfSending) {
    // Exactly 14 digits are required. The last two texts are 14 characters long but contain a
    // letter or a sign, so checking the length alone would let them through.
    for (const char* text :
         {"", "2024030507080", "202403050708090", "2024-03-05 07:08:09", " 20240305070809",
          "20240305070809 ", "2024030507080x", "+2024030507080"}) {
        const int64_t before = time(nullptr);
        const int64_t sent = EventTime(text);
        const int64_t after = time(nullptr);
        EXPECT_GE(sent, before) << "'" << text << "'";
        EXPECT_LE(sent, after) << "'" << text << "'";
    }
}

TEST_F(SendMsgTest, SummerTimestampIsReadAsStandardTime) {
    // Replaces the UTC zone from SetUp, under which summer time could not show.
    UseTimeZone("Europe/Berlin");
    // 12:00 in July is 10:00 UTC in summer time; read as standard time (UTC+1) it is 11:00 UTC.
    EXPECT_EQ(EventTime("20240715120000"), 1721041200);
    // In winter standard time is what the clock shows anyway.
    EXPECT_EQ(EventTime("20240115120000"), 1705316400);
}
