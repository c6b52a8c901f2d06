// An open-addressing hash index over the entries of an ordered map with narrow text keys: finds
// the entry of a key in about one probe, where the map's own search walks a dozen or more nodes.
// It answers exactly as the map's find (byte-wise equal keys, nothing else), and holds pointers to
// the map's entries, so it is valid while the map holds the same entries: a map moved elsewhere
// keeps them, one changed or destroyed does not.
//
// Thread safety: built once, then only read; readers need whatever guards the map.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace keyindex {

// Slots of an index: a power of two of them, at least twice the entries; null where empty.
template <typename Entry>
using Slots = std::vector<const Entry*>;

inline size_t HashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

template <typename Map>
Slots<typename Map::value_type> Build(const Map& map) {
    Slots<typename Map::value_type> slots;
    if (map.empty()) return slots;
    size_t size = 16;
    while (size < 2 * map.size()) size *= 2;
    slots.assign(size, nullptr);
    for (const auto& entry : map) {
        size_t at = HashOf(entry.first) & (size - 1);
        while (slots[at] != nullptr) at = (at + 1) & (size - 1);
        slots[at] = &entry;
    }
    return slots;
}

// The entry whose key equals `key`, or null.
template <typename Entry>
const Entry* Find(const Slots<Entry>& slots, const std::string& key) {
    if (slots.empty()) return nullptr;
    const size_t mask = slots.size() - 1;
    for (size_t at = HashOf(key) & mask;; at = (at + 1) & mask) {
        const Entry* entry = slots[at];
        if (entry == nullptr || entry->first == key) return entry;
    }
}

}  // namespace keyindex
