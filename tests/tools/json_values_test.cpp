// End-to-end: the values of a log message's JSON text reach the event service exactly as the host
// wrote them, through `bigdata-host log send BI --json-params TEXT`.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "ToolSession.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// The parameters of the one event among the tool's output lines; fails the test when there is
// not exactly one event.
Params EventParams(const std::vector<std::string>& lines) {
    std::vector<nlohmann::json> events;
    for (const std::string& line : lines) {
        const auto object = nlohmann::json::parse(line, nullptr, false);
        if (object.is_object() && object.contains("event")) events.push_back(object["event"]);
    }
    EXPECT_EQ(events.size(), 1u);
    Params params;
    if (events.size() == 1) {
        for (const auto& pair : events[0].at("params")) params.emplace_back(pair.at(0), pair.at(1));
    }
    return params;
}

struct ValueCase {
    std::string json;
    Params params;
};

const ValueCase kCases[] = {
    {R"({"a":12345678901234567890123})", {{"a", "12345678901234567890123"}}},
    {R"({"f":-9223372036854775809})", {{"f", "-9223372036854775809"}}},
    {R"({"e":1e2,"z":-0.0,"p":0.10,"m":-0,"s":"1e2"})",
     {{"e", "1e2"}, {"z", "-0.0"}, {"p", "0.10"}, {"m", "-0"}, {"s", "1e2"}}},
    {R"({"n": [ 1E+2 , {"k":-0.0, "o":12345678901234567890123} ]})",
     {{"n", R"([1E+2,{"k":-0.0,"o":12345678901234567890123}])"}}},
    // Beyond a double: the parser gives up, and the event goes without parameters.
    {R"({"a":"kept?","b":1E400})", {}},
};

TEST(JsonValuesTest, LogSendPassesNumbersOnAsWritten) {
    testsupport::ConfigFolder config;
    config.WriteMap(testsupport::MapFile(testsupport::MapEntry("1", "901")));
    ToolSession tool({"--config-root", config.Root().string()});
    tool.Send("log init");
    for (const ValueCase& c : kCases) {
        SCOPED_TRACE(c.json);
        const std::vector<std::string> lines =
            tool.Send("log send 1 --json-params '" + c.json + "'");
        EXPECT_EQ(EventParams(lines), c.params);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), R"({"result":true})");
    }
    EXPECT_EQ(tool.Finish(), 0);
}

}  // namespace
