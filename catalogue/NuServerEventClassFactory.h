// The process-wide event catalogue: config/bigdata_event_id.xml, read once per process with
// success, and lookups of an event's record by BI event id text.
//
// Thread safety: any thread may call any public operation at any time. Load holds the lock
// exclusively, so loads run one at a time and the file is read at most once with success.
// Lookups take no lock: until a load has succeeded the tables are empty (a failed read empties
// them, a failed path resolution leaves them as they were), and from the moment a load has
// succeeded they never change again, so a lookup answers from `published` alone before it and
// from the complete tables after it, exactly as a lookup under the lock taken at that moment would.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "EventInfo.h"
#include "KeyIndex.h"
#include "port/SrwLock.h"
#include "port/ThreadAnnotations.h"

class NuServerEventClassFactory {
  public:
    static NuServerEventClassFactory& GetInstance();

    // True when the catalogue is loaded; reads the file only until a load has succeeded.
    bool Load();

    // A copy of the record of `eventId` (exact text match) from managerInfoMap, or from
    // ovexInfoMap only while managerInfoMap is empty; the empty record (id 0) when not found.
    EventInfo GetEventInfo(const std::string& eventId);

    // The `type` of the record GetEventInfo would return, without copying the record.
    int FindEventType(const std::string& eventId);

    // True once the catalogue has loaded: it never changes again, and `record` is the record
    // GetEventInfo would copy (null when it would return the empty record), valid until the
    // library is unloaded. False while the catalogue is not loaded (every lookup then returns
    // the empty record); `record` is then untouched. Remembers, per thread, the last record found.
    bool FindFinal(const std::string& eventId,
                   const EventInfo*& record) const BIGDATA_NO_THREAD_SAFETY_ANALYSIS;
    // The same for the event whose id text is std::to_string(eventNumber), without the text.
    bool FindFinal(int32_t eventNumber,
                   const EventInfo*& record) const BIGDATA_NO_THREAD_SAFETY_ANALYSIS;

  private:
    NuServerEventClassFactory();
    ~NuServerEventClassFactory();
    NuServerEventClassFactory(const NuServerEventClassFactory&) = delete;
    NuServerEventClassFactory& operator=(const NuServerEventClassFactory&) = delete;

    bool NoLockReload() BIGDATA_REQUIRES(lock);

    port::SrwLock lock;
    // State below is protected by lock; loaded is read and written only under it too. Once
    // `published` is true the tables are only read, by any thread, without the lock.
    std::atomic<bool> loaded BIGDATA_GUARDED_BY(lock);
    EventInfoMap managerInfoMap BIGDATA_GUARDED_BY(lock);
    EventInfoMap ovexInfoMap BIGDATA_GUARDED_BY(lock);
    // A hash index over the table that lookups choose (see KeyIndex.h), built with it before
    // `published` is set; only read afterwards, like the tables.
    keyindex::Index<EventInfoMap::value_type> index BIGDATA_GUARDED_BY(lock);

    // Set, with release order, after the tables of the one successful load are complete; never
    // cleared. Read with acquire order by lookups.
    std::atomic<bool> published;
};

// How many FindFinal calls of this thread were answered from the record it found last, without
// searching the index: for tests, which reach it through the core target.
unsigned long CatalogueMemoHits();
