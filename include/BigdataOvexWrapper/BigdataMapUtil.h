// The process-wide report-ID map: the content of config/bigdata_map.xml in three tables. It
// translates BI event ids to Ovex event ids and back and tells the per-event channel switches.
//
// Thread safety: any thread may call any public operation at any time. Loads hold the lock
// exclusively for path resolution, reading, clearing and filling, so a lookup sees either the
// complete old tables or the complete new ones; the lookups hold it shared. Nothing is loaded
// until LoadBigdataMap or ReloadBigdataMap is called; before that every id is unmapped.
#pragma once

#include <map>
#include <string>

#include "BigdataOvexWrapperExport.h"
#include "ReportInfo.h"
#include "port/SrwLock.h"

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
    BigdataMapUtil();
    ~BigdataMapUtil();
    BigdataMapUtil(const BigdataMapUtil&) = delete;
    BigdataMapUtil& operator=(const BigdataMapUtil&) = delete;

    // REQUIRES: lock held exclusively (or called from the constructor or destructor).
    bool UnlockReload();
    void ClearStoredContent();
    bool ParseBigdataMap(const std::string& path);
    bool ReadFromXMLDoc(KtXMLDocument& document);
    bool ReadFromReportNode(KtXmlElement& node);

    // State below is protected by lock.
    bool loaded;
    std::map<std::string, int> biToOvexMap;
    std::map<int, std::string> ovexToBiMap;
    std::map<std::string, ReportInfo> reportInfoMap;
    port::SrwLock lock;
};
