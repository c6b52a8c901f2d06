/*
 * Drives the logger and the report record as a caller would, then compares what comes out on
 * standard error or in a capture object acting as the sink. The report capture sees only what is
 * reported after its construction, so its position in the test matters.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "KtLogger.h"
#include "LogletControl.h"
#include "TestSupport.h"
#include "Zerel.h"
#include "ZerelControl.h"

namespace {

TEST(LogletTest, WithoutASinkEachLineGoesToStandardErrorAsUtf8) {
    ::testing::internal::CaptureStderr();
    std::wstringstream line;
    line << L"caf\u00e9 \u20ac(F)";
    KtLogger::GetInstance()->Log(LOG_LEVEL_ERROR, line);
    std::wstringstream second;
    second << L"x";
    KtLogger::GetInstance()->Log(LOG_LEVEL_INFO, second);
    // U+00E9 becomes the two bytes C3 A9 and U+20AC the three bytes E2 82 AC; the level's number
    // leads in brackets.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[4] caf\xC3\xA9 \xE2\x82\xAC(F)\n[1] x\n");
}

TEST(LogletTest, SinkReceivesLevelAndExactText) {
    testsupport::LogCapture capture;
    std::wstringstream line;
    line << L"a" << L"(B::C)";
    KtLogger::GetInstance()->Log(LOG_LEVEL_INFO, line);
    EXPECT_EQ(capture.Lines(), (std::vector<testsupport::LogRecord>{{1, L"a(B::C)"}}));
}

TEST(ZerelTest, RecordKeepsWhatWasPutInOrderAndReportHandsItToTheSink) {
    Zerel record(42);
    EXPECT_FALSE(record.HasTime());
    // The repeated key must survive as two entries, and neither list may come back sorted.
    record.PutString("b", "2").PutString("a", "1").PutString("b", "3");
    record.AddFilePath("/p/2").AddFilePath("/p/1");
    // A negative time must still count as set.
    record.SetTime(-5);

    Ovex::Report(record);  // no sink: dropped
    testsupport::ReportCapture capture;
    Ovex::Report(record);
    const auto records = capture.Records();
    // Ends the test on a wrong count, since front() on an empty vector is undefined; exactly one
    // record also shows the dropped report was not replayed.
    ASSERT_EQ(records.size(), 1u);
    const Zerel& got = records.front();
    EXPECT_EQ(got.GetId(), 42);
    using Params = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(got.GetParams(), (Params{{"b", "2"}, {"a", "1"}, {"b", "3"}}));
    EXPECT_EQ(got.GetFilePaths(), (std::vector<std::string>{"/p/2", "/p/1"}));
    EXPECT_TRUE(got.HasTime());
    EXPECT_EQ(got.GetTime(), -5);
}

}  // namespace
