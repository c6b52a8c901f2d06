// An open-addressing hash index over the entries of an ordered map with narrow text keys: finds
// the entry of a key in about one probe, where the map's own search walks a dozen or more nodes.
// It answers exactly as the map's find (byte-wise equal keys, nothing else), by text or by the
// number whose canonical decimal text (what std::to_string gives for a 32-bit int: "-" before a
// negative, no "+", no leading zeros) is the key. A key that is no such text ("+42", "042", "-0",
// " 7") is found by its text only, never by a number. It holds pointers to the map's entries, so
// it is valid while the map holds the same entries: a map moved elsewhere keeps them, one changed
// or destroyed does not.
//
// Thread safety: built once, then only read; readers need whatever guards the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace keyindex {

// True, with `number` set, when `key` is exactly std::to_string(number) for a 32-bit `number`.
inline bool CanonicalNumber(std::string_view key, int32_t& number) {
    const bool negative = !key.empty() && key[0] == '-';
    const size_t first = negative ? 1 : 0;
    const size_t digits = key.size() - first;
    if (digits == 0 || digits > 10 || (key[first] == '0' && (digits > 1 || negative))) {
        return false;
    }
    int64_t value = 0;
    for (size_t at = first; at < key.size(); ++at) {
        const char c = key[at];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    number = static_cast<int32_t>(value);
    return true;
}

template <typename Entry>
class Index {
  public:
    Index() = default;

    template <typename Map>
    explicit Index(const Map& map) {
        if (map.empty()) return;
        size_t size = 16;
        unsigned bits = 4;
        while (size < 2 * map.size()) {
            size *= 2;
            ++bits;
        }
        shift_ = 64 - bits;
        slots_.assign(size, Slot());
        for (const auto& entry : map) {
            int32_t number = 0;
            const bool canonical = CanonicalNumber(entry.first, number);
            const uint64_t hash = canonical ? NumberHash(number) : TextHash(entry.first);
            size_t at = Home(hash);
            while (slots_[at].entry != nullptr) at = (at + 1) & (size - 1);
            slots_[at].entry = &entry;
            slots_[at].number = canonical ? number : kNoNumber;
        }
    }

    // The entry whose key is std::to_string(number), or null.
    const Entry* Find(int32_t number) const {
        if (slots_.empty()) return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t at = Home(NumberHash(number));; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.entry == nullptr || slot.number == number) return slot.entry;
        }
    }

    // The entry whose key equals `key`, or null.
    const Entry* Find(std::string_view key) const {
        int32_t number = 0;
        if (CanonicalNumber(key, number)) return Find(number);
        if (slots_.empty()) return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t at = Home(TextHash(key));; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.entry == nullptr) return nullptr;
            if (slot.number == kNoNumber && slot.entry->first == key) return slot.entry;
        }
    }

  private:
    // Outside the 32-bit range: marks a key that no number names.
    static constexpr int64_t kNoNumber = INT64_MIN;
    struct Slot {
        const Entry* entry = nullptr;
        int64_t number = kNoNumber;
    };

    static uint64_t NumberHash(int32_t number) { return static_cast<uint32_t>(number); }
    static uint64_t TextHash(std::string_view key) {
        return std::hash<std::string_view>()(key) ^ 0x5bd1e9955bd1e995ull;
    }
    // Fibonacci hashing: the top bits of the product pick the slot.
    size_t Home(uint64_t hash) const {
        return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    std::vector<Slot> slots_;
    unsigned shift_ = 63;
};

}  // namespace keyindex
