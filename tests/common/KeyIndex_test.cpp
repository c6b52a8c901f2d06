/*
 * Checks an index built over a std::map with text keys against the map's own find, and the number
 * parser against a table of texts. A hit must be the address of the map's own entry and a miss
 * must be null. Looking up a number has to equal looking up its to_string text, so an entry such
 * as "042" can be reached by text but not by number.
 */
#include "KeyIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace {

// The index finds exactly the entries the map's own find gives, by text and by number, for keys
// that collide into runs of probes and wrap around the end of the slots, for near misses of every
// key, and for keys that look like numbers but are not their canonical text.
TEST(KeyIndexTest, FindsWhatTheMapFinds) {
    // 2147483648 and -2147483649 lie one step outside the int32_t range. 4294967338 is 2^32 + 42,
    // which would pass for 42 if it were cut to 32 bits.
    const std::string oddKeys[] = {"+42", "042",        "-0",          " 42",        "42 ",
                                   "",    "2147483648", "-2147483649", "4294967338", "x"};
    for (const int size : {0, 1, 7, 8, 9, 1000}) {
        SCOPED_TRACE(size);
        std::map<std::string, int> map;
        // Keys are seven apart, from -21 up to size * 7 - 28, which leaves six absent numbers
        // between neighbours.
        for (int i = 0; i < size; ++i) map[std::to_string(i * 7 - 21)] = i;
        if (size > 1) {
            for (const std::string& key : oddKeys) map[key] = -1;
            map["2147483647"] = -2;
            map["-2147483648"] = -3;
        }
        // Built only after the last insertion, since it is compared with the finished map.
        const keyindex::Index<std::map<std::string, int>::value_type> index(map);
        auto expectSame = [&](const std::string& key) {
            const auto found = map.find(key);
            ASSERT_EQ(index.Find(key), found == map.end() ? nullptr : &*found) << "'" << key << "'";
        };
        // The range starts below the smallest key and ends above the largest, so misses on both
        // sides are tried as well.
        for (int i = -30; i < size * 7 + 10; ++i) {
            const std::string text = std::to_string(i);
            for (const std::string& key : {text, text + " ", "0" + text, "+" + text}) {
                expectSame(key);
            }
            const auto found = map.find(text);
            ASSERT_EQ(index.Find(i), found == map.end() ? nullptr : &*found) << i;
        }
        for (const std::string& key : oddKeys) expectSame(key);
        // 42 is a regular key only at size 1000 (i = 9). At sizes 7 to 9 the map holds just "+42",
        // "042", " 42" and "42 ", and the number must find none of them.
        for (const int32_t number :
             {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 42, 0}) {
            const auto found = map.find(std::to_string(number));
            ASSERT_EQ(index.Find(number), found == map.end() ? nullptr : &*found) << number;
        }
    }
}

// "12345678901" is as long as "-2147483648", the longest canonical text, so length alone cannot
// rule it out.
TEST(KeyIndexTest, CanonicalNumberIsExactlyWhatToStringGives) {
    const struct {
        const char* text;
        bool canonical;
        int32_t number;
    } cases[] = {
        {"0", true, 0},
        {"7", true, 7},
        {"-42", true, -42},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"+42", false, 0},
        {"042", false, 0},
        {"-0", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {" 42", false, 0},
        {"42 ", false, 0},
        {"4a", false, 0},
        {"00", false, 0},
        {"12345678901", false, 0},
    };
    for (const auto& c : cases) {
        // 99 is no expected result, so a success that failed to store its number would show. After
        // a refusal the number is not checked.
        int32_t number = 99;
        EXPECT_EQ(keyindex::CanonicalNumber(c.text, number), c.canonical) << "'" << c.text << "'";
        if (c.canonical) {
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
}

}  // namespace
