#include "JsonSdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <clocale>
#include <string>
#include <utility>
#include <vector>

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

bool Split(const std::string& json, Members& members) {
    JsonSdk sdk;
    return sdk.JsonToVecString(members, json);
}

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

}  // namespace

TEST(JsonSdkTest, MembersComeInDocumentOrderWithStringsUnescapedAndOtherValuesCompact) {
    Members members;
    ASSERT_TRUE(Split(R"( {
        "zeta" : "a\"b\\c\nd\u00e9\u0000e",
        "alpha": 1,
        "neg": -5,
        "real": 1.0,
        "big": 12345678901234567890,
        "yes": true,
        "none": null,
        "list": [ 1, "x" , { "k" : 2 } ],
        "inner": { "b": 1, "a": [] },
        "": ""
    } )",
                      members));
    // The first value needs an explicit length of 11 bytes: the e with accent takes two bytes in
    // UTF-8, and without the length the string would end at the embedded NUL and lose the final e.
    const Members expected = {
        {"zeta", std::string("a\"b\\c\nd\xc3\xa9\0e", 11)},
        {"alpha", "1"},
        {"neg", "-5"},
        {"real", "1.0"},
        {"big", "12345678901234567890"},
        {"yes", "true"},
        {"none", "null"},
        {"list", R"([1,"x",{"k":2}])"},
        {"inner", R"({"b":1,"a":[]})"},
        {"", ""},
    };
    EXPECT_EQ(members, expected);
}

// Going through a double or a 64-bit integer would change many of these: 0.10 would become 0.1,
// 1e2 would become 100.0, and 1e-400 would become zero. 18446744073709551616 is one above the
// largest unsigned 64-bit value and -9223372036854775809 one below the smallest signed one, so
// they also mark the points where integer storage ends.
TEST(JsonSdkTest, NumbersKeepTheTextTheHostWrote) {
    // Each number stands as the only member, and again nested in an array and an object.
    const std::vector<std::string> numbers = {
        "0",
        "-0",
        "12345678901234567890123",
        "-9223372036854775809",
        "18446744073709551616",
        "-9223372036854775808",
        "18446744073709551615",
        "-0.0",
        "1e2",
        "1E+2",
        "-1e-2",
        "0.10",
        "1.0",
        "100.0",
        "1e-400",
        "3.141592653589793238462643383279",
        "1.7976931348623157e308",
    };
    for (const std::string& number : numbers) {
        Members members;
        ASSERT_TRUE(Split(
            R"({"n":)" + number + R"(,"a":[)" + number + R"(, {"k" : )" + number + "}]}", members))
            << number;
        // The space before the nested object and those around its colon are dropped, but the
        // number's own characters stay as they were.
        EXPECT_EQ(members,
                  (Members{{"n", number}, {"a", "[" + number + R"(,{"k":)" + number + "}]"}}))
            << number;
    }
}

TEST(JsonSdkTest, NumbersBeyondADoubleRefuseTheWholeText) {
    // nlohmann-json's parser stops at a number it cannot hold as a double: no way on from there.
    for (const std::string json : {R"({"a":1E400})", R"({"a":"x","b":[-1e400]})"}) {
        Members members;
        EXPECT_FALSE(Split(json, members)) << json;
    }
}

TEST(JsonSdkTest, NumbersKeepTheirDecimalPointUnderACommaLocale) {
    // The parser writes the C locale's decimal point into the number text it hands over.
    // German_Germany.1252 is the Windows runtimes' name: the msvcrt.dll that MinGW programs use
    // knows no UTF-8 locales, and takes none of the POSIX names that name one.
    const char* found = nullptr;
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "German_Germany.1252"}) {
        if ((found = std::setlocale(LC_NUMERIC, name)) != nullptr) break;
    }
    if (found == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed (de_DE.UTF-8, fr_FR.UTF-8; "
                        "on Windows German_Germany.1252)";
    }
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    Members members;
    ASSERT_TRUE(Split(R"({"a":0.10,"b":[-1.5e3],"c":"0,5"})", members));
    EXPECT_EQ(members, (Members{{"a", "0.10"}, {"b", "[-1.5e3]"}, {"c", "0,5"}}));
}

TEST(JsonSdkTest, NestedStringsAreEscapedAsNlohmannJsonDumpsThem) {
    std::string text = "q\"b\\s/\x7f\xc3\xa9\xf0\x9f\x98\x80";
    // Appending single characters keeps the NUL at c = 0 as part of the text. The loop covers the
    // 32 control characters, which JSON allows in strings only in escaped form.
    for (int c = 0; c < 0x20; ++c) text += static_cast<char>(c);
    // Each object has a single member, so the sorted key order of nlohmann::json cannot make the
    // expected text differ.
    const nlohmann::json expected = {{"k\n", text}};
    Members members;
    ASSERT_TRUE(Split(nlohmann::json({{"o", expected}}).dump(), members));
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].second, expected.dump());
}

TEST(JsonSdkTest, EmptyObjectGivesNoMembers) {
    Members members;
    EXPECT_TRUE(Split("{}", members));
    EXPECT_TRUE(members.empty());
}

TEST(JsonSdkTest, RepeatedNameKeepsItsFirstPlaceAndTakesTheLastValue) {
    Members members;
    ASSERT_TRUE(Split(R"({"a":"1","b":"2","a":"3","o":{"x":1,"y":2,"x":[3]}})", members));
    // The rule holds inside nested objects as well: x keeps its place before y but takes the later
    // value [3].
    EXPECT_EQ(members, (Members{{"a", "3"}, {"b", "2"}, {"o", R"({"x":[3],"y":2})"}}));
}

TEST(JsonSdkTest, AnythingButExactlyOneObjectIsRefused) {
    // Entries with a NUL byte carry their length. Without it, the 8-byte one would shrink to the 7
    // bytes of a valid object and be accepted. The others cover missing or foreign syntax,
    // trailing text, a comment, invalid UTF-8 and a raw line break inside a string.
    const std::vector<std::string> refused = {
        "",
        "   ",
        "[]",
        R"([{"a":1}])",
        R"("text")",
        "42",
        "null",
        R"({"a":1} {"b":2})",
        R"({"a":1}x)",
        R"({"a":})",
        R"({'a':1})",
        R"({a:1})",
        R"({"a":1,})",
        R"({"a":1} // note)",
        R"({"a":[1,2)",
        "{\"a\":\"\xff\"}",
        // A NUL byte is no end of the text.
        std::string("{\"a\":1}\0", 8),
        std::string("{\"a\":1}\0{", 9),
        std::string("{\"a\":\"\\\0\"}", 10),
        "{\"a\":\"line\nbreak\"}",
    };
    for (const std::string& json : refused) {
        Members members;
        EXPECT_FALSE(Split(json, members)) << "'" << json << "'";
    }
}

TEST(JsonSdkTest, NestingIsCappedSoDeepDocumentsAreRefusedNotRendered) {
    // The object itself is one level; 511 arrays inside it are still accepted and rendered.
    Members members;
    ASSERT_TRUE(Split(R"({"a":)" + Repeat("[", 511) + Repeat("]", 511) + "}", members));
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].second, Repeat("[", 511) + Repeat("]", 511));

    const int deep = 200000;
    members.clear();
    // One object plus 512 arrays makes 513 levels, one more than the accepted 512.
    EXPECT_FALSE(Split(R"({"a":)" + Repeat("[", 512) + Repeat("]", 512) + "}", members));
    EXPECT_FALSE(Split(R"({"a":)" + Repeat("[", deep) + Repeat("]", deep) + "}", members));
    // Objects count towards the limit just as arrays do, and the next text, which never closes its
    // brackets, is refused as well. At 200000 levels a recursive renderer could run out of stack.
    EXPECT_FALSE(Split(Repeat(R"({"a":)", deep) + "1" + Repeat("}", deep), members));
    EXPECT_FALSE(Split(R"({"a":)" + Repeat("[", deep), members));

    // Brackets inside strings are text, not nesting.
    members.clear();
    const std::string brackets = Repeat("[{", deep);
    // The escaped quote does not end the string, so the bracket after it is still text too.
    ASSERT_TRUE(Split(R"({"a":")" + brackets + R"(\"]"})", members));
    EXPECT_EQ(members, (Members{{"a", brackets + "\"]"}}));
}
