// JSON splitting over nlohmann-json, keeping the members in document order.
#include "JsonSdk.h"

#include <nlohmann/json.hpp>

namespace {

// Deeper documents are refused rather than rendered, so that rendering a member's value can never
// exhaust a host thread's stack.
constexpr int kMaxNesting = 512;

// False when the text nests arrays and objects deeper than the limit, or holds a NUL byte (the
// parser would take it for the end of the text and ignore whatever follows; raw NUL is never
// valid JSON, inside strings neither).
bool PassesScreen(const std::string& json) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '\0') return false;
        if (inString) {
            if (c == '\\') {
                ++i;
                if (i < json.size() && json[i] == '\0') return false;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

bool JsonSdk::JsonToVecString(std::vector<std::pair<std::string, std::string>>& members,
                              const std::string& json) {
    if (!PassesScreen(json)) return false;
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
