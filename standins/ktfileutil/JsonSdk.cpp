// JSON splitting over nlohmann-json, keeping the members in document order.
#include "JsonSdk.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace {

// An object that keeps its members in document order, as nlohmann::ordered_map does, with a hash
// index beside it so that the parser finds a repeated name in constant time rather than by a scan
// of all earlier members. A repeated name keeps its first place and takes the last value.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedObject : public nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
    using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;

  public:
    using Base::Base;

    // The one member lookup the parser makes.
    T& operator[](const Key& key) {
        const auto found = index_.find(key);
        if (found != index_.end()) {
            return (this->begin() + static_cast<std::ptrdiff_t>(found->second))->second;
        }
        this->Base::Container::emplace_back(key, T{});
        try {
            index_.emplace(key, this->size() - 1);
        } catch (...) {
            this->Base::Container::pop_back();  // keep members and index in step
            throw;
        }
        return this->back().second;
    }

    void clear() noexcept {
        Base::clear();
        index_.clear();
    }

  private:
    std::unordered_map<Key, std::size_t> index_;
};

using Json = nlohmann::basic_json<IndexedObject>;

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
    const Json document = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) return false;
    members.reserve(members.size() + document.size());
    for (const auto& member : document.items()) {
        const auto& value = member.value();
        if (value.is_string()) {
            members.emplace_back(member.key(), value.get_ref<const std::string&>());
        } else {
            members.emplace_back(member.key(),
                                 value.dump(-1, ' ', false, Json::error_handler_t::replace));
        }
    }
    return true;
}
