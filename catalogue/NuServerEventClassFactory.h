// The process-wide event catalogue: config/bigdata_event_id.xml, read once per process with
// success, and lookups of an event's record by BI event id text.
//
// Thread safety: any thread may call any public operation at any time. Load holds the lock
// exclusively; lookups hold it shared and never see a half-filled table.
#pragma once

#include <atomic>
#include <string>

#include "EventInfo.h"
#include "port/SrwLock.h"

class NuServerEventClassFactory {
  public:
    static NuServerEventClassFactory& GetInstance();

    // True when the catalogue is loaded; reads the file only until a load has succeeded.
    bool Load();

    // A copy of the record of `eventId` (exact text match) from managerInfoMap, or from
    // ovexInfoMap only while managerInfoMap is empty; the empty record (id 0) when not found.
    EventInfo GetEventInfo(const std::string& eventId);

    // The name of parameter `position` of `eventId`, looked up as GetEventInfo would, without
    // copying the record. True only when the record was found, its id is not 0 and `position`
    // lies inside its parameters.
    bool FindParamName(const std::string& eventId, int position, std::string& name);

    // The `type` of the record GetEventInfo would return, without copying the record.
    int FindEventType(const std::string& eventId);

  private:
    NuServerEventClassFactory();
    ~NuServerEventClassFactory();
    NuServerEventClassFactory(const NuServerEventClassFactory&) = delete;
    NuServerEventClassFactory& operator=(const NuServerEventClassFactory&) = delete;

    // REQUIRES: lock held exclusively.
    bool NoLockReload();
    // REQUIRES: lock held (either mode). The record of `eventId` in the table lookups use.
    const EventInfo* FindRecord(const std::string& eventId) const;

    port::SrwLock lock;
    // State below is protected by lock; loaded is read and written only under it too.
    std::atomic<bool> loaded;
    EventInfoMap managerInfoMap;
    EventInfoMap ovexInfoMap;
};
