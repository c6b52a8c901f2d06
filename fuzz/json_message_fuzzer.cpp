// The JSON text of a log message through SendMsg: the record must carry exactly the members the
// JSON splitter gives for that text, in order, then the application version; and those members
// must agree with an independent reading of the text by nlohmann-json's own DOM.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "JsonSdk.h"
#include "MessageFuzzSetup.h"
#include "ZerelDataReportWrapper.h"

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;
using fuzzsupport::Check;

// Levels of arrays and objects, the value itself included.
size_t Depth(const nlohmann::ordered_json& value) {
    size_t inner = 0;
    if (value.is_structured()) {
        for (const auto& element : value) inner = std::max(inner, Depth(element));
        return inner + 1;
    }
    return 0;
}

// nlohmann-json's DOM keeps the same member order and the same value for a repeated name, but
// reads numbers into doubles and 64-bit integers. The splitter must accept the same texts (apart
// from a NUL byte, which that parser takes for the end of the text, and nesting deeper than 512
// levels), give strings as they are, and every other value as a text that reads back as the same
// value; a number as a piece of the text the host wrote.
void CheckAgainstPlainReading(const std::string& json, bool split, const Members& members) {
    const auto plain = nlohmann::ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
    const bool plainAccepts = !plain.is_discarded() && plain.is_object();
    if (!split) {
        Check(!plainAccepts || json.find('\0') != std::string::npos || Depth(plain) > 512,
              "the splitter refused a JSON object");
        return;
    }
    Check(plainAccepts, "the splitter accepted what is no JSON object");
    Check(members.size() == plain.size(), "member count differs from the plain reading");
    size_t index = 0;
    for (const auto& member : plain.items()) {
        const auto& [name, text] = members[index++];
        const auto& value = member.value();
        Check(name == member.key(), "member name or order differs from the plain reading");
        if (value.is_string()) {
            Check(text == value.get_ref<const std::string&>(), "string value differs");
            continue;
        }
        const auto reread = nlohmann::ordered_json::parse(text, nullptr, false);
        Check(!reread.is_discarded() && reread == value, "value reads back as another value");
        if (value.is_number()) {
            Check(json.find(text) != std::string::npos, "number text is not the host's own");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::LoadMessageConfig();
    const std::string json(reinterpret_cast<const char*>(data), size);

    ZerelDataReportWrapper& channel = ZerelDataReportWrapper::Instance();
    LogInfo info = channel.GetMsg("619001200", json);
    Check(info.jsonParams == json, "GetMsg changed the JSON text");
    info.namedParams = {{"named", "never sent with a JSON text"}};
    info.indexedParams = {{0, "never sent with a JSON text"}};
    info.appVersion = "3.2.1";
    Check(channel.SendMsg(info), "SendMsg refused a mapped id");

    Members expected;
    if (!json.empty()) {
        JsonSdk splitter;
        const bool split = splitter.JsonToVecString(expected, json);
        if (!split) expected.clear();
        CheckAgainstPlainReading(json, split, expected);
    } else {
        expected = info.namedParams;
    }
    expected.emplace_back("NuAppVersion__", "3.2.1");

    const std::vector<Zerel> records = fuzzsupport::TakeRecords();
    Check(records.size() == 1, "not exactly one record");
    Check(records[0].GetId() == fuzzsupport::kOvexOf619001200, "wrong Ovex id");
    Check(records[0].GetParams() == expected, "parameters differ from the JSON members");
    return 0;
}
