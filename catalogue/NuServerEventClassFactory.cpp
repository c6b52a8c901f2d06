#include "NuServerEventClassFactory.h"

#include <cstdint>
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
    index = keyindex::Index<EventInfoMap::value_type>(managerInfoMap.empty() ? ovexInfoMap
                                                                             : managerInfoMap);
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

namespace {

// The node of the last record this thread found: nodes of the published tables stay where they
// are until the instance is destroyed. Trivially destructible, so that no thread-exit handler
// keeps the library loaded.
struct LastRecord {
    const EventInfoMap::value_type* entry;
    unsigned long hits;
};
thread_local LastRecord t_lastRecord{};

}  // namespace

unsigned long CatalogueMemoHits() { return t_lastRecord.hits; }

// The tables are read without the lock: `published` was seen true with acquire order, and after
// that store no thread writes them again.
bool NuServerEventClassFactory::FindFinal(int32_t eventNumber, const EventInfo*& record) const {
    if (port::LibraryEnded()) return false;
    if (!published.load(std::memory_order_acquire)) return false;
    LastRecord& last = t_lastRecord;
    // Every key is the decimal text of its record's id (the reader files each under
    // std::to_string(id)), so the record's id tells its key.
    if (last.entry != nullptr && last.entry->second.id == eventNumber) {
        ++last.hits;
        record = &last.entry->second;
        return true;
    }
    // The entry that find in the chosen table would give.
    const EventInfoMap::value_type* entry = index.Find(eventNumber);
    if (entry != nullptr) last.entry = entry;
    record = entry == nullptr ? nullptr : &entry->second;
    return true;
}

bool NuServerEventClassFactory::FindFinal(const std::string& eventId,
                                          const EventInfo*& record) const {
    int32_t number = 0;
    if (keyindex::CanonicalNumber(eventId, number)) return FindFinal(number, record);
    if (port::LibraryEnded()) return false;
    if (!published.load(std::memory_order_acquire)) return false;
    // No key is such a text; the index answers as find would all the same.
    const EventInfoMap::value_type* entry = index.Find(eventId);
    record = entry == nullptr ? nullptr : &entry->second;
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
