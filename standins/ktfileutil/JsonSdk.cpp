// JSON splitting over nlohmann-json, keeping the members in document order.
#include "JsonSdk.h"

#include <nlohmann/json.hpp>

namespace {

// Deeper documents are refused rather than rendered, so that rendering a member's value can never
// exhaust a host thread's stack.
constexpr int kMaxNesting = 512;

// The deepest nesting of arrays and objects outside strings; stops counting past the limit.
int NestingDepth(const std::string& json) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > kMaxNesting) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

bool JsonSdk::JsonToVecString(std::vector<std::pair<std::string, std::string>>& members,
                              const std::string& json) {
    if (NestingDepth(json) > kMaxNesting) return false;
    const nlohmann::ordered_json document =
        nlohmann::ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) return false;
    members.reserve(members.size() + document.size());
    for (const auto& member : document.items()) {
        const auto& value = member.value();
        if (value.is_string()) {
            members.emplace_back(member.key(), value.get_ref<const std::string&>());
        } else {
            members.emplace_back(
                member.key(), value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
    }
    return true;
}
