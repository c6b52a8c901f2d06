// An open-addressing hash index over the entries of an ordered map with narrow text keys: finds
// the entry of a key in about one probe, where the map's own search walks a dozen or more nodes.
// It answers exactly as the map's find (byte-wise equal keys, nothing else), by text or by the
// number whose canonical decimal text (what std::to_string gives for a 32-bit int: "-" before a
// negative, no "+", no leading zeros) is the key. A key that is no such text ("+42", "042", "-0",
// " 7") is found by its text only, never by a number: such keys have slots of their own, so a
// map with none costs a number lookup no text at all. It holds pointers to the map's entries, so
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

// Each entry may carry a 32-bit value, kept in its slot, so that a lookup by number that needs
// only that value reads no entry (FindValue).
template <typename Entry>
class Index {
  public:
    Index() = default;

    template <typename Map>
    explicit Index(const Map& map) : Index(map, [](const auto&) { return 0; }) {}

    // `valueOf(entry)` is the value kept beside `entry`.
    template <typename Map, typename ValueOf>
    Index(const Map& map, const ValueOf& valueOf) {
        size_t numbered = 0;
        int32_t number = 0;
        for (const auto& entry : map) numbered += CanonicalNumber(entry.first, number) ? 1 : 0;
        numbers_ = Slots<NumberSlot>(numbered);
        texts_ = Slots<TextSlot>(map.size() - numbered);
        for (const auto& entry : map) {
            if (CanonicalNumber(entry.first, number)) {
                NumberSlot& slot = numbers_.FreeSlot(NumberHash(number));
                slot = NumberSlot{&entry, number, static_cast<int32_t>(valueOf(entry))};
            } else {
                texts_.FreeSlot(TextHash(entry.first)).entry = &entry;
            }
        }
    }

    // The entry whose key is std::to_string(number), or null.
    const Entry* Find(int32_t number) const {
        const NumberSlot* slot = FindNumber(number);
        return slot == nullptr ? nullptr : slot->entry;
    }

    // The value kept beside the entry whose key is std::to_string(number), or `missing`.
    int32_t FindValue(int32_t number, int32_t missing) const {
        const NumberSlot* slot = FindNumber(number);
        return slot == nullptr ? missing : slot->value;
    }

    // The entry whose key equals `key`, or null.
    const Entry* Find(std::string_view key) const {
        int32_t number = 0;
        if (CanonicalNumber(key, number)) return Find(number);
        if (texts_.Empty()) return nullptr;
        for (size_t at = texts_.Home(TextHash(key));; at = texts_.Next(at)) {
            const TextSlot& slot = texts_.At(at);
            if (slot.entry == nullptr || slot.entry->first == key) return slot.entry;
        }
    }

  private:
    struct NumberSlot {
        const Entry* entry = nullptr;
        int32_t number = 0;
        int32_t value = 0;
    };
    struct TextSlot {
        const Entry* entry = nullptr;
    };

    // Open addressing with linear probes: a power of two of slots, at least twice the entries.
    template <typename Slot>
    class Slots {
      public:
        Slots() = default;
        explicit Slots(size_t entries) {
            if (entries == 0) return;
            size_t size = 16;
            unsigned bits = 4;
            while (size < 2 * entries) {
                size *= 2;
                ++bits;
            }
            shift_ = 64 - bits;
            slots_.assign(size, Slot());
        }
        bool Empty() const { return slots_.empty(); }
        // Fibonacci hashing: the top bits of the product pick the slot.
        size_t Home(uint64_t hash) const {
            return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_);
        }
        size_t Next(size_t at) const { return (at + 1) & (slots_.size() - 1); }
        const Slot& At(size_t at) const { return slots_[at]; }
        Slot& FreeSlot(uint64_t hash) {
            size_t at = Home(hash);
            while (slots_[at].entry != nullptr) at = Next(at);
            return slots_[at];
        }

      private:
        std::vector<Slot> slots_;
        unsigned shift_ = 63;
    };

    const NumberSlot* FindNumber(int32_t number) const {
        if (numbers_.Empty()) return nullptr;
        for (size_t at = numbers_.Home(NumberHash(number));; at = numbers_.Next(at)) {
            const NumberSlot& slot = numbers_.At(at);
            if (slot.entry == nullptr) return nullptr;
            if (slot.number == number) return &slot;
        }
    }

    static uint64_t NumberHash(int32_t number) { return static_cast<uint32_t>(number); }
    static uint64_t TextHash(std::string_view key) { return std::hash<std::string_view>()(key); }

    Slots<NumberSlot> numbers_;
    Slots<TextSlot> texts_;
};

}  // namespace keyindex
