// The catalogue file's bytes, read by the catalogue reader into fresh tables. Every record must
// sit in the table its class selects, under the decimal text of its id.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BigDataXMLReader.h"
#include "EventInfo.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzsupport::Check;
    const std::string path = fuzzsupport::WriteConfigFile("bigdata_event_id.xml", data, size);
    EventInfoMap manager = {{"stale", EventInfo{}}};
    EventInfoMap ovex = {{"stale", EventInfo{}}};
    const bool read = BigDataXMLReader::GetKtDataXmlInfo(path, manager, ovex);
    Check(manager.count("stale") == 0 && ovex.count("stale") == 0, "tables not emptied");
    if (!read) Check(manager.empty() && ovex.empty(), "failed reading left records");
    for (const auto& entry : manager) {
        Check(entry.second.type != 1, "class 1 record in managerInfoMap");
        Check(entry.first == std::to_string(entry.second.id), "record under a wrong key");
    }
    for (const auto& entry : ovex) {
        Check(entry.second.type == 1, "record of another class in ovexInfoMap");
        Check(entry.first == std::to_string(entry.second.id), "record under a wrong key");
    }
    return 0;
}
