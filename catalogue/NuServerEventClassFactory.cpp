#include "NuServerEventClassFactory.h"

#include <string>

#include "BigDataXMLReader.h"
#include "BigdataEventIdPath.h"
#include "FileInfo.h"
#include "LogLine.h"
#include "port/Lifetime.h"

NuServerEventClassFactory& NuServerEventClassFactory::GetInstance() {
    static NuServerEventClassFactory instance;
    return instance;
}

NuServerEventClassFactory::NuServerEventClassFactory() : loaded(false), published(false) {
    // Destroyed after this instance, whose destructor waits for a load that may be logging.
    logline::StreamPool::Get();
}

NuServerEventClassFactory::~NuServerEventClassFactory() {
    port::EndLibrary();
    // A load under way finishes before the tables go.
    port::ExclusiveGuard guard(lock);
}

bool NuServerEventClassFactory::Load() {
    if (port::LibraryEnded()) return false;
    port::ExclusiveGuard guard(lock);
    if (loaded) return true;
    if (!NoLockReload()) return false;
    // Not loaded until the index is complete: an exception here leaves the next Load to try again.
    loaded = false;
    // ovexInfoMap answers only while managerInfoMap holds no record at all.
    index = keyindex::Build(managerInfoMap.empty() ? ovexInfoMap : managerInfoMap);
    loaded = true;
    // Lookups read the tables from here on, without the lock; nothing writes them again.
    published.store(true, std::memory_order_release);
    return true;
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

// The tables are read without the lock: `published` was seen true with acquire order, and after
// that store no thread writes them again.
bool NuServerEventClassFactory::FindFinal(const std::string& eventId,
                                          const EventInfo*& record) const {
    if (port::LibraryEnded()) return false;
    if (!published.load(std::memory_order_acquire)) return false;
    // The node of the last record this thread found: nodes of the published tables stay where
    // they are until the instance is destroyed. Trivially destructible, so that no thread-exit
    // handler keeps the library loaded.
    thread_local const EventInfoMap::value_type* last = nullptr;
    if (last != nullptr && last->first == eventId) {
        record = &last->second;
        return true;
    }
    // The entry that find in the chosen table would give.
    const EventInfoMap::value_type* entry = keyindex::Find(index, eventId);
    if (entry == nullptr) {
        record = nullptr;
        return true;
    }
    last = entry;
    record = &entry->second;
    return true;
}

EventInfo NuServerEventClassFactory::GetEventInfo(const std::string& eventId) {
    const EventInfo* record = nullptr;
    if (!FindFinal(eventId, record) || record == nullptr) return EventInfo();
    return *record;
}

int NuServerEventClassFactory::FindEventType(const std::string& eventId) {
    const EventInfo* record = nullptr;
    if (!FindFinal(eventId, record) || record == nullptr) return 0;
    return record->type;
}
