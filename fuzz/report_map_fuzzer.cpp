// The report map file's bytes: written to the config folder, read by ReloadBigdataMap, then
// every lookup for the ids the bytes mention. After any reading the three tables must agree
// with each other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BigdataMapUtil.h"
#include "FuzzSupport.h"
#include "StollS.h"

namespace {

// The values of every id="..." in the bytes, plus a few fixed ids.
std::vector<std::string> MentionedIds(const std::string& text) {
    std::vector<std::string> ids = {"", "0", "101", "-1"};
    const std::string marker = "id=\"";
    for (size_t at = text.find(marker); at != std::string::npos && ids.size() < 64;
         at = text.find(marker, at + 1)) {
        const size_t begin = at + marker.size();
        const size_t end = text.find('"', begin);
        if (end == std::string::npos) break;
        ids.push_back(text.substr(begin, end - begin));
    }
    return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzsupport::Check;
    fuzzsupport::WriteConfigFile("bigdata_map.xml", data, size);
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    const bool loaded = map.ReloadBigdataMap();
    Check(map.LoadBigdataMap() == loaded, "LoadBigdataMap disagrees with the reload before it");

    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& id : MentionedIds(text)) {
        const int ovexId = map.OvexIdFromBI(id);
        const bool mapped = map.IsBIIdMaped(id);
        Check(mapped == (ovexId != -1), "IsBIIdMaped and OvexIdFromBI disagree");
        Check(ovexId >= -1, "negative Ovex id stored");
        if (mapped) {
            // The Ovex id is mapped back, possibly to a later entry with the same Ovex id.
            Check(map.IsOvexIdMaped(ovexId), "mapped Ovex id missing from ovexToBiMap");
            Check(!map.BIIdFromOvex(ovexId).empty() || map.IsBIIdMaped(""),
                  "Ovex id mapped back to nothing");
        } else {
            Check(map.IsUlsdkEnable(id) && map.IsBIEnable(id), "unmapped id is switched off");
        }
        long long number = 0;
        if (DE::StollS(id, number) && number >= INT32_MIN && number <= INT32_MAX) {
            const std::string back = map.BIIdFromOvex(static_cast<int>(number));
            Check(map.IsOvexIdMaped(static_cast<int>(number)) || back.empty(),
                  "BIIdFromOvex answers for an unmapped Ovex id");
            if (!back.empty()) Check(map.IsBIIdMaped(back), "Ovex id mapped to an unknown BI id");
        }
    }
    return 0;
}
