// JSON splitting over nlohmann-json, keeping the members in document order and every number as
// the text the host wrote.
#include "JsonSdk.h"

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
constexpr std::size_t kMaxNesting = 512;

// Builds the document as nlohmann-json's own DOM parser does (a repeated name keeps its first place
// and takes the last value), except that a number is kept as the text the host wrote: the document
// holds, in the number's place, the index of that text in `numbers`. Refuses documents nested
// deeper than kMaxNesting.
class SourceNumberBuilder {
  public:
    SourceNumberBuilder(Json& root, std::vector<std::string>& numbers)
        : root_(root), numbers_(numbers), decimalPoint_(DecimalPoint()) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    // A JSON integer has exactly one spelling, its decimal value. The parser hands over those with
    // a minus sign, "-0" included, as signed and the others as unsigned.
    bool number_integer(Json::number_integer_t value) {
        return PlaceNumber(value == 0 ? "-0" : std::to_string(value));
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return PlaceNumber(std::to_string(value));
    }
    // Fractions, exponents and integers beyond 64 bits come with their source text, in which the
    // parser has put the C locale's decimal point in place of the '.' (so that strtod reads it).
    bool number_float(Json::number_float_t /*value*/, const std::string& text) {
        std::string source = text;
        if (decimalPoint_ != '.') std::replace(source.begin(), source.end(), decimalPoint_, '.');
        return PlaceNumber(std::move(source));
    }
    bool string(std::string& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& /*value*/) { return false; }  // never part of a JSON text
    bool start_object(std::size_t /*size*/) { return Open(Json::object()); }
    bool key(std::string& name) {
        pending_ = &(*open_.back()->get_ptr<Json::object_t*>())[name];
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t /*size*/) { return Open(Json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const Json::exception& /*error*/) {
        return false;
    }

  private:
    // The character the parser takes for the decimal point, found as the parser finds it.
    static char DecimalPoint() {
        const std::lconv* conventions = std::localeconv();
        return conventions->decimal_point == nullptr ? '.' : conventions->decimal_point[0];
    }

    // Where the next value goes: the root, the end of the open array, or the member just named.
    Json* Place(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            auto& array = *container.get_ptr<Json::array_t*>();
            array.push_back(std::move(value));
            return &array.back();
        }
        *pending_ = std::move(value);
        return pending_;
    }

    bool Put(Json value) {
        Place(std::move(value));
        return true;
    }

    bool PlaceNumber(std::string text) {
        numbers_.push_back(std::move(text));
        return Put(static_cast<Json::number_unsigned_t>(numbers_.size() - 1));
    }

    bool Open(Json container) {
        if (open_.size() == kMaxNesting) return false;
        open_.push_back(Place(std::move(container)));
        return true;
    }

    bool Close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<std::string>& numbers_;
    // The arrays and objects not yet closed, innermost last. A pointer stays valid while its
    // container is open: values are only added to the innermost one.
    std::vector<Json*> open_;
    Json* pending_ = nullptr;  // the member whose value comes next
    const char decimalPoint_;
};

// A string as nlohmann-json's compact dump writes it (without forcing ASCII), for the valid UTF-8
// the parser lets through.
void AppendQuoted(const std::string& text, std::string& out) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default: {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += c;
                }
            }
        }
    }
    out += '"';
}

// A value in compact JSON, every number as its source text.
void AppendCompact(const Json& value, const std::vector<std::string>& numbers, std::string& out) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& member : *value.get_ptr<const Json::object_t*>()) {
                if (!first) out += ',';
                first = false;
                AppendQuoted(member.first, out);
                out += ':';
                AppendCompact(member.second, numbers, out);
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& element : *value.get_ptr<const Json::array_t*>()) {
                if (!first) out += ',';
                first = false;
                AppendCompact(element, numbers, out);
            }
            out += ']';
            break;
        }
        case Json::value_t::string:
            AppendQuoted(*value.get_ptr<const Json::string_t*>(), out);
            break;
        case Json::value_t::number_unsigned:
            out += numbers[*value.get_ptr<const Json::number_unsigned_t*>()];
            break;
        case Json::value_t::boolean:
            out += *value.get_ptr<const Json::boolean_t*>() ? "true" : "false";
            break;
        default:  // null; the builder makes no other kind of value
            out += "null";
            break;
    }
}

}  // namespace

bool JsonSdk::JsonToVecString(std::vector<std::pair<std::string, std::string>>& members,
                              const std::string& json) {
    // The parser takes a NUL byte for the end of the text and would ignore whatever follows; raw
    // NUL is never valid JSON, inside strings neither.
    if (json.find('\0') != std::string::npos) return false;
    Json document;
    std::vector<std::string> numbers;
    SourceNumberBuilder builder(document, numbers);
    if (!Json::sax_parse(json, &builder, Json::input_format_t::json, /*strict=*/true,
                         /*ignore_comments=*/false) ||
        !document.is_object()) {
        return false;
    }
    auto& object = *document.get_ptr<Json::object_t*>();
    members.reserve(members.size() + object.size());
    for (auto& member : object) {
        Json& value = member.second;
        if (value.is_string()) {
            members.emplace_back(member.first, std::move(*value.get_ptr<Json::string_t*>()));
        } else if (value.is_number_unsigned()) {
            members.emplace_back(member.first,
                                 std::move(numbers[*value.get_ptr<Json::number_unsigned_t*>()]));
        } else {
            std::string text;
            AppendCompact(value, numbers, text);
            members.emplace_back(member.first, std::move(text));
        }
    }
    return true;
}
