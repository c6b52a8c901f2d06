// The process-wide report-ID map: the content of config/bigdata_map.xml in three tables. It
// translates BI event ids to Ovex event ids and back and tells the per-event channel switches.
//
// Thread safety: any thread may call any public operation at any time. Loads and reloads run one
// at a time, in the order they were called; each resolves the path and reads the file into new
// tables while lookups go on, and holds the lock exclusively only to put the new tables (or, where
// a failed reading empties them, empty ones) in place. So a lookup sees either the complete old
// tables or the complete new ones, and never waits for a file. The lookups hold the lock shared.
// Nothing is loaded until LoadBigdataMap or ReloadBigdataMap is called; before that every id is
// unmapped.
//
// Replace config/bigdata_map.xml by renaming a complete new file over it, never by rewriting it
// in place: a reading that meets a half-written file may mix old and new content. Stop and join
// every thread that calls this library before unloading it or leaving main: the instance is
// destroyed then.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "BigdataOvexWrapperExport.h"
#include "ReportInfo.h"
#include "port/SrwLock.h"
#include "port/ThreadAnnotations.h"
#include "port/TicketMutex.h"

class KtXMLDocument;
class KtXmlElement;

class BIGDATA_OVEX_API BigdataMapUtil {
  public:
    static BigdataMapUtil& GetInstance();

    // True when the map is loaded, now or by an earlier call; reads the file only when not.
    bool LoadBigdataMap();
    // Reads the file whatever was loaded before; true when this reading succeeded.
    bool ReloadBigdataMap();

    // The Ovex id of `biId`, or -1 (Zerel::INVALID_NUM) when it is not mapped.
    int OvexIdFromBI(const std::string& biId);
    // A copy of the BI id mapped to `ovexId`, or the empty text.
    std::string BIIdFromOvex(int ovexId);
    bool IsOvexIdMaped(int ovexId);
    bool IsBIIdMaped(const std::string& biId);
    // The entry's switch; true when `biId` has no entry.
    bool IsUlsdkEnable(const std::string& biId);
    bool IsBIEnable(const std::string& biId);

  private:
    // The three tables of one reading of the file and the one index over their BI ids: the state
    // the lookups answer from, put in place as one value.
    struct State;
    // The lookups by the number whose decimal text is a BI id, for the library's own channels.
    friend class BigdataMapNumbers;

    BigdataMapUtil() BIGDATA_NO_THREAD_SAFETY_ANALYSIS;
    ~BigdataMapUtil() BIGDATA_NO_THREAD_SAFETY_ANALYSIS;
    BigdataMapUtil(const BigdataMapUtil&) = delete;
    BigdataMapUtil& operator=(const BigdataMapUtil&) = delete;

    // Resolve the path, read the file into new tables and put them in place; only the last step
    // takes lock.
    bool UnlockReload() BIGDATA_REQUIRES(reloadMutex) BIGDATA_EXCLUDES(lock);
    bool ParseBigdataMap(const std::string& path) BIGDATA_REQUIRES(reloadMutex)
        BIGDATA_EXCLUDES(lock);
    // Fill the tables of the reading in progress (`reading`), which no other thread sees.
    bool ReadFromXMLDoc(KtXMLDocument& document) BIGDATA_REQUIRES(reloadMutex);
    bool ReadFromReportNode(KtXmlElement& node) BIGDATA_REQUIRES(reloadMutex);
    void ClearStoredContent() BIGDATA_REQUIRES(lock, reloadMutex);

    // Loads and reloads, one at a time in the order they were called. State below is protected by
    // reloadMutex.
    port::TicketMutex reloadMutex;
    bool loaded BIGDATA_GUARDED_BY(reloadMutex);
    State* reading BIGDATA_GUARDED_BY(reloadMutex);

    // Changed, with lock held exclusively, each time the state is replaced; read without the
    // lock, so that a thread can tell that the state it last looked up in is still in place.
    std::atomic<unsigned> generation;

    // biToOvexMap, ovexToBiMap, reportInfoMap and the index over their BI ids; never null.
    // Replaced whole, by swapping the pointer with lock held exclusively.
    std::unique_ptr<State> state BIGDATA_GUARDED_BY(lock);
    port::SrwLock lock;
};
