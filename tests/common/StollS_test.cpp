/*
 * Pins down how DE::StollS reads a long long from text: leading blanks and a sign are accepted,
 * and whatever follows the digits is ignored. Success logs nothing, while failure returns false,
 * keeps the caller's value and logs one line that tells a missing number from one out of range.
 */
#include "StollS.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using testsupport::LogRecord;

const std::wstring kInvalid = L"stoll exception: invalid stoll argument(DE::StollS)";
const std::wstring kRange = L"stoll exception: stoll argument out of range(DE::StollS)";

class StollSTest : public testsupport::ConfigTest {};

// Base ten is fixed: "0101" is 101, and "0x1F" stops at the x and gives 0.
TEST_F(StollSTest, ConvertsTheLeadingDecimalNumber) {
    const struct {
        const char* text;
        long long value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"42abc", 42},
        {" 42", 42},
        {"\t\n 7 ", 7},
        {"+5", 5},
        {"-1", -1},
        {"0101", 101},
        {"0x1F", 0},
        {"2147483648", 2147483648LL},
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", -9223372036854775807LL - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long long value = 777;
        EXPECT_TRUE(DE::StollS(c.text, value));
        EXPECT_EQ(value, c.value);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StollSTest, FailuresLogOneLineAndLeaveTheOutputUntouched) {
    const struct {
        const char* text;
        // A reference is enough here, as both lines are constants that outlive the table.
        const std::wstring& line;
    } cases[] = {
        {"", kInvalid},
        {"NA", kInvalid},
        {"abc42", kInvalid},
        {"-", kInvalid},
        {"+ 1", kInvalid},
        {"   ", kInvalid},
        {"9223372036854775808", kRange},
        {"-9223372036854775809", kRange},
        {"99999999999999999999999abc", kRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case is compared with the whole log, so lines of earlier cases must be gone.
        log.Clear();
        long long value = 777;
        EXPECT_FALSE(DE::StollS(c.text, value));
        EXPECT_EQ(value, 777);
        EXPECT_EQ(log.Lines(), (std::vector<LogRecord>{{4, c.line}}));
    }
}

TEST_F(StollSTest, AnEarlierRangeErrorOnTheThreadDoesNotLeakIn) {
    // The C conversion functions report overflow through errno and do not reset it on success, so
    // a stale ERANGE could make "12" look out of range.
    errno = ERANGE;
    long long value = 0;
    EXPECT_TRUE(DE::StollS("12", value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
