#include "NuServerEventClassFactory.h"

#include <string>

#include "BigDataXMLReader.h"
#include "BigdataEventIdPath.h"
#include "FileInfo.h"
#include "LogLine.h"

NuServerEventClassFactory& NuServerEventClassFactory::GetInstance() {
    static NuServerEventClassFactory instance;
    return instance;
}

NuServerEventClassFactory::NuServerEventClassFactory() : loaded(false) {}

NuServerEventClassFactory::~NuServerEventClassFactory() = default;

bool NuServerEventClassFactory::Load() {
    port::ExclusiveGuard guard(lock);
    if (loaded) return true;
    loaded = NoLockReload();
    return loaded;
}

bool NuServerEventClassFactory::NoLockReload() {
    loaded = false;
    std::string fullPath;
    if (!FileInfo::GetSelfFullFilePath(fullPath, kBigdataEventIdPath)) {
        logline::Write(LOG_LEVEL_ERROR, L"NuServerEventClassFactory::NoLockReload",
                       "Get bigdata_event_id.xml path failed.");
        return false;
    }
    loaded = BigDataXMLReader::GetKtDataXmlInfo(fullPath, managerInfoMap, ovexInfoMap);
    return loaded;
}

const EventInfo* NuServerEventClassFactory::FindRecord(const std::string& eventId) const {
    // ovexInfoMap answers only while managerInfoMap holds no record at all.
    const EventInfoMap& table = managerInfoMap.empty() ? ovexInfoMap : managerInfoMap;
    const auto it = table.find(eventId);
    return it == table.end() ? nullptr : &it->second;
}

EventInfo NuServerEventClassFactory::GetEventInfo(const std::string& eventId) {
    port::SharedGuard guard(lock);
    const EventInfo* record = FindRecord(eventId);
    return record == nullptr ? EventInfo() : *record;
}

bool NuServerEventClassFactory::FindParamName(const std::string& eventId, int position,
                                              std::string& name) {
    port::SharedGuard guard(lock);
    const EventInfo* record = FindRecord(eventId);
    if (record == nullptr || record->id == 0 || position < 0 ||
        static_cast<size_t>(position) >= record->params.size()) {
        return false;
    }
    name = record->params[static_cast<size_t>(position)].first;
    return true;
}

int NuServerEventClassFactory::FindEventType(const std::string& eventId) {
    port::SharedGuard guard(lock);
    const EventInfo* record = FindRecord(eventId);
    return record == nullptr ? 0 : record->type;
}
