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
// in place: a reading that meets a half-written file may mix old and new content.
//
// What every operation of the library promises a host, here once for all its headers:
//
// - Unload and exit. The report map, the catalogue and the channels are destroyed when the
//   library unloads or, after main returns, with the process's other static objects. From the
//   moment the first of them begins its destruction, every operation answers as it would with
//   nothing loaded and nothing sent, and touches none of them: loads and reloads false, no
//   Ovex id (-1), the empty BI id, nothing mapped, an entry's switches on (as for any unmapped
//   id), Report and SendMsg false with nothing sent, GetMsg an empty record, NeedReportOvex
//   false, Init nothing. So an atexit handler registered before the library's first use (it runs
//   after the instances are destroyed) may still call it, on any thread. The map's destructor
//   waits for the loads, reloads and lookups inside its locks; nothing waits for a call that has
//   begun but has not reached them, nor for lookups of the catalogue, which take no lock. So stop
//   and join every thread that calls the library before unloading it or returning from main: a
//   call under way at that moment may still meet destroyed state.
// - Fork (POSIX). A child of fork may call every operation, loads and reloads included, whatever
//   the parent's other threads were doing in the library: the library's fork handlers wait for
//   the loads, reloads and lookups under way, and leave every lock free in the child, which has
//   the tables of the last complete load. Not covered: a fork while another thread makes the
//   library's very first call (the instances are being constructed), and the platform
//   libraries' own locks (logger, event service, file utility), which are theirs to keep usable.
// - Signal handlers. No operation may be called from a signal handler: lookups take a lock that
//   a reload waits for, so a handler that interrupts a lookup on its own thread deadlocks, and
//   loads and reports allocate.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "BigdataOvexWrapperAbi.h"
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

    // The members' types are not exported: hosts never construct, copy or destroy the instance,
    // which lives in the DLL, so Microsoft's compiler's warning C4251 about them does not apply.
#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)
#endif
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
#if defined(_MSC_VER)
#pragma warning(pop)
#endif
};
