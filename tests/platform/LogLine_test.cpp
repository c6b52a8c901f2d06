// The log-line builder: lines equal to those of a fresh wide string stream filled as documented,
// whatever global locale is in force when the line is written, and intact when many threads log.
#include "LogLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace {

// A character-type facet that widens letters to upper case, and a punctuation facet that groups
// digits by threes: a stream made under them shows both.
class UpperWiden : public std::ctype<wchar_t> {
  protected:
    wchar_t do_widen(char c) const override {
        return c >= 'a' && c <= 'z' ? static_cast<wchar_t>(c - 'a' + 'A')
                                    : std::ctype<wchar_t>::do_widen(c);
    }
    const char* do_widen(const char* begin, const char* end, wchar_t* out) const override {
        for (; begin != end; ++begin) *out++ = do_widen(*begin);
        return end;
    }
};
class Grouping : public std::numpunct<wchar_t> {
  protected:
    std::string do_grouping() const override { return "\3"; }
    wchar_t do_thousands_sep() const override { return L','; }
};

const std::string kBytes("path/\xE9t\xC3\xA9\0end", 13);

// The line as a stream made for it gives it: narrow texts through the stream's facet, numbers
// in plain decimal.
std::wstring Expected(long long number, size_t count) {
    std::wstringstream line;
    line << "prefix: ";
    for (const char c : kBytes) {
        const wchar_t wide = line.widen(c);  // bytes the facet cannot widen included
        line.write(&wide, 1);
    }
    line << std::to_wstring(number) << L" " << std::to_wstring(count) << L"(Test::Line)";
    return line.str();
}

void WriteLine(long long number, size_t count) {
    logline::Write(LOG_LEVEL_INFO, L"Test::Line", "prefix: ", kBytes, number, " ", count);
}

}  // namespace

TEST(LogLineTest, LinesEqualAFreshStreamsUnderTheLocaleOfTheMoment) {
    testsupport::LogCapture log;
    const std::locale classic = std::locale::classic();
    const std::vector<std::locale> locales = {
        classic,
        std::locale(std::locale(classic, new UpperWiden), new Grouping),
        classic,
    };
    const std::vector<std::pair<long long, size_t>> numbers = {
        {0, 0},
        {-1234567, 1234567},
        {std::numeric_limits<long long>::min(), std::numeric_limits<size_t>::max()},
    };
    std::vector<testsupport::LogRecord> expected;
    for (const std::locale& locale : locales) {
        std::locale::global(locale);
        for (const auto& number : numbers) {
            WriteLine(number.first, number.second);
            expected.push_back({1, Expected(number.first, number.second)});
        }
    }
    std::locale::global(classic);
    EXPECT_EQ(log.Lines(), expected);
    // The facet did reach the line: letters upper case, yet numbers ungrouped.
    EXPECT_NE(expected[3].text.find(L"PREFIX: PATH/"), std::wstring::npos);
    EXPECT_NE(expected[4].text.find(L"END-1234567 1234567(Test::Line)"), std::wstring::npos);
}

TEST(LogLineTest, LinesOfManyThreadsStayWhole) {
    testsupport::LogCapture log;
    // More threads than the pool keeps streams, so that some lines build in streams of their own.
    const int threads = 40;
    const int lines = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < lines; ++i) {
                logline::Write(LOG_LEVEL_ERROR, L"Test::Threads", "thread ", t, " line ",
                               std::string(static_cast<size_t>(i % 50), 'x'), i);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();

    std::multiset<std::wstring> expected;
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < lines; ++i) {
            expected.insert(L"thread " + std::to_wstring(t) + L" line " +
                            std::wstring(static_cast<size_t>(i % 50), L'x') + std::to_wstring(i) +
                            L"(Test::Threads)");
        }
    }
    std::multiset<std::wstring> seen;
    for (const testsupport::LogRecord& line : log.Lines()) {
        EXPECT_EQ(line.level, 4);
        seen.insert(line.text);
    }
    EXPECT_EQ(seen, expected);
}
