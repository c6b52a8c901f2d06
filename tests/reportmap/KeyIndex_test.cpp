#include "KeyIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The index finds exactly the entries the map's own find gives, for keys that collide into runs
// of probes and wrap around the end of the slots, and for near misses of every key.
TEST(KeyIndexTest, FindsWhatTheMapFinds) {
    for (const int size : {0, 1, 7, 8, 9, 1000}) {
        SCOPED_TRACE(size);
        std::map<std::string, int> map;
        for (int i = 0; i < size; ++i) map[std::to_string(i * 7)] = i;
        const auto slots = keyindex::Build(map);
        for (int i = 0; i < size * 7 + 10; ++i) {
            for (const std::string& key : {std::to_string(i), std::to_string(i) + " ",
                                           "0" + std::to_string(i), std::string()}) {
                const auto found = map.find(key);
                const auto* entry = keyindex::Find(slots, key);
                ASSERT_EQ(entry, found == map.end() ? nullptr : &*found) << "'" << key << "'";
            }
        }
    }
}

}  // namespace
