#include "BigdataMapUtil.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "BiLookupMemo.h"
#include "BigdataMapPath.h"
#include "FileInfo.h"
#include "KeyIndex.h"
#include "KtXml.h"
#include "LogLine.h"
#include "ReadInt32.h"
#include "Zerel.h"
#include "port/Lifetime.h"

namespace {

// Exactly "true" switches a channel on; anything else, absence included, is off.
bool IsEnabled(const KtXmlElement& element) { return element.Attribute("enable") == "true"; }

// The last BI id this thread looked up in biToOvexMap, and what it maps to there (-1: nothing),
// in the tables of `generation` (0: nothing remembered). Trivially destructible, so that using
// it registers nothing to run at thread end.
struct LastBiLookup {
    unsigned generation;
    unsigned char length;
    char biId[43];
    int ovexId;
    // Lookups this thread had answered from here.
    unsigned long hits;
};
thread_local LastBiLookup t_lastBiLookup{};

// True when this thread last looked up `biId` in the tables of `generation`; `ovexId` is then
// what it found.
bool RecallBiLookup(unsigned generation, const std::string& biId, int& ovexId) {
    LastBiLookup& last = t_lastBiLookup;
    if (last.generation != generation || last.length != biId.size() ||
        std::memcmp(last.biId, biId.data(), biId.size()) != 0) {
        return false;
    }
    ovexId = last.ovexId;
    ++last.hits;
    return true;
}

void RememberBiLookup(unsigned generation, const std::string& biId, int ovexId) {
    LastBiLookup& last = t_lastBiLookup;
    if (biId.size() > sizeof(last.biId)) {
        last.generation = 0;
        return;
    }
    last.generation = generation;
    last.length = static_cast<unsigned char>(biId.size());
    std::memcpy(last.biId, biId.data(), biId.size());
    last.ovexId = ovexId;
}

// Moves `generation` on; 0 is never used, as it means "nothing remembered".
void NextGeneration(std::atomic<unsigned>& generation) {
    const unsigned next = generation.load(std::memory_order_relaxed) + 1;
    generation.store(next == 0 ? 1 : next, std::memory_order_release);
}

}  // namespace

unsigned long BiLookupMemoHits() { return t_lastBiLookup.hits; }

struct BigdataMapUtil::Tables {
    std::map<std::string, int> biToOvexMap;
    std::map<int, std::string> ovexToBiMap;
    std::map<std::string, ReportInfo> reportInfoMap;
    keyindex::Slots<std::pair<const std::string, int>> biToOvexIndex;
};

BigdataMapUtil& BigdataMapUtil::GetInstance() {
    static BigdataMapUtil instance;
    return instance;
}

BigdataMapUtil::BigdataMapUtil() : loaded(false), reading(nullptr), generation(1) {
    // Constructed first, the streams of log lines are destroyed after this instance, whose
    // destructor waits for a reload that may be writing a line.
    logline::StreamPool::Get();
    ClearStoredContent();
}

BigdataMapUtil::~BigdataMapUtil() {
    port::EndLibrary();
    // A load or lookup already under way finishes before the tables go.
    port::TicketGuard serial(reloadMutex);
    port::ExclusiveGuard guard(lock);
    ClearStoredContent();
}

void BigdataMapUtil::ClearStoredContent() {
    biToOvexIndex.clear();
    biToOvexMap.clear();
    ovexToBiMap.clear();
    reportInfoMap.clear();
    NextGeneration(generation);
    loaded = false;
}

bool BigdataMapUtil::LoadBigdataMap() {
    if (port::LibraryEnded()) return false;
    port::TicketGuard serial(reloadMutex);
    if (loaded) return true;
    loaded = UnlockReload();
    return loaded;
}

bool BigdataMapUtil::ReloadBigdataMap() {
    if (port::LibraryEnded()) return false;
    port::TicketGuard serial(reloadMutex);
    // Stays false when the reading throws.
    loaded = false;
    loaded = UnlockReload();
    return loaded;
}

bool BigdataMapUtil::UnlockReload() {
    std::string fullPath;
    if (!FileInfo::GetSelfFullFilePath(fullPath, kBigdataMapPath)) {
        logline::Write(LOG_LEVEL_ERROR, L"BigdataMapUtil::UnlockReload",
                       "Get bigdata_map.xml path failed.");
        return false;
    }
    return ParseBigdataMap(fullPath);
}

bool BigdataMapUtil::ParseBigdataMap(const std::string& path) {
    static const wchar_t kFunction[] = L"BigdataMapUtil::ParseBigdataMap";
    if (!DE::FileExists(path)) {
        logline::Write(LOG_LEVEL_ERROR, kFunction, "bigdata_map.xml not exists in: ", path);
        return false;
    }
    Tables fresh;
    bool read = false;
    {
        KtXMLDocument document;
        if (document.LoadFile(path) != 0) {
            logline::Write(LOG_LEVEL_ERROR, kFunction, "bigdata_map.xml is invalid.");
            return false;
        }
        // Set before every reading; left behind by an exception, it is never used again.
        reading = &fresh;
        read = ReadFromXMLDoc(document);
        reading = nullptr;
    }
    // No entry read before a failure may survive it: a failed reading puts empty tables in place.
    if (!read) fresh = Tables();
    // Points at the entries of fresh.biToOvexMap, which the move below hands over as they are.
    fresh.biToOvexIndex = keyindex::Build(fresh.biToOvexMap);
    Tables earlier;
    {
        port::ExclusiveGuard guard(lock);
        earlier.biToOvexIndex = std::move(biToOvexIndex);
        earlier.biToOvexMap = std::move(biToOvexMap);
        earlier.ovexToBiMap = std::move(ovexToBiMap);
        earlier.reportInfoMap = std::move(reportInfoMap);
        biToOvexIndex = std::move(fresh.biToOvexIndex);
        biToOvexMap = std::move(fresh.biToOvexMap);
        ovexToBiMap = std::move(fresh.ovexToBiMap);
        reportInfoMap = std::move(fresh.reportInfoMap);
        NextGeneration(generation);
    }
    if (!read) logline::Write(LOG_LEVEL_ERROR, kFunction, "bigdata_map.xml wrong format!");
    // The earlier tables are released here, with no lock held.
    return read;
}

bool BigdataMapUtil::ReadFromXMLDoc(KtXMLDocument& document) {
    static const wchar_t kFunction[] = L"BigdataMapUtil::ReadFromXMLDoc";
    const KtXmlElement root = document.FirstNode("bigdataMap");
    if (root.IsElementNull()) {
        logline::Write(LOG_LEVEL_ERROR, kFunction, "no bigdataMap node.");
        return false;
    }
    KtXmlElement entry = root.FirstNode("report");
    if (entry.IsElementNull()) {
        logline::Write(LOG_LEVEL_INFO, kFunction, "no report node.");
    }
    // Every element after the first "report" must be an entry, whatever its name.
    while (!entry.IsElementNull()) {
        if (!ReadFromReportNode(entry)) return false;
        entry = entry.NextSiblingElement("");
    }
    return true;
}

bool BigdataMapUtil::ReadFromReportNode(KtXmlElement& node) {
    static const wchar_t kFunction[] = L"BigdataMapUtil::ReadFromReportNode";
    const KtXmlElement ovex = node.FirstNode("ovex");
    const KtXmlElement hostApp = node.FirstNode("hostApp");
    const KtXmlElement ulsdkReport = node.FirstNode("ulsdkReport");
    const KtXmlElement biReport = node.FirstNode("biReport");
    if (ovex.IsElementNull() || hostApp.IsElementNull() || ulsdkReport.IsElementNull() ||
        biReport.IsElementNull()) {
        logline::Write(LOG_LEVEL_ERROR, kFunction, "report node's subnode missing.");
        return false;
    }

    ReportInfo info;
    info.biId = hostApp.Attribute("id");
    int32_t ovexId = -1;
    DE::ReadConfigInt32(ovex.Attribute("id"), ovexId);
    if (ovexId < 0) {
        logline::Write(LOG_LEVEL_ERROR, kFunction, "ovex id is NA.");
        return false;
    }
    info.ovexId = ovexId;
    info.biEnable = IsEnabled(biReport);
    info.ulsdkEnable = IsEnabled(ulsdkReport);

    Tables& into = *reading;
    into.reportInfoMap[info.biId] = info;
    into.biToOvexMap[info.biId] = ovexId;
    into.ovexToBiMap[ovexId] = info.biId;
    return true;
}

// OvexIdFromBI and IsBIIdMaped answer a repeated lookup of the same BI id on one thread from
// what it found last, while the tables it found it in are still in place: the same answer a
// lookup under the lock would give at the moment `generation` is read.
int BigdataMapUtil::OvexIdFromBI(const std::string& biId) {
    if (port::LibraryEnded()) return Zerel::INVALID_NUM;
    int ovexId = Zerel::INVALID_NUM;
    if (RecallBiLookup(generation.load(std::memory_order_acquire), biId, ovexId)) return ovexId;
    port::SharedGuard guard(lock);
    // The entry biToOvexMap.find would give.
    const auto* entry = keyindex::Find(biToOvexIndex, biId);
    ovexId = entry == nullptr ? Zerel::INVALID_NUM : entry->second;
    RememberBiLookup(generation.load(std::memory_order_relaxed), biId, ovexId);
    return ovexId;
}

std::string BigdataMapUtil::BIIdFromOvex(int ovexId) {
    if (port::LibraryEnded()) return std::string();
    port::SharedGuard guard(lock);
    const auto it = ovexToBiMap.find(ovexId);
    return it == ovexToBiMap.end() ? std::string() : it->second;
}

bool BigdataMapUtil::IsOvexIdMaped(int ovexId) {
    if (port::LibraryEnded()) return false;
    port::SharedGuard guard(lock);
    return ovexToBiMap.count(ovexId) != 0;
}

bool BigdataMapUtil::IsBIIdMaped(const std::string& biId) {
    // Every mapped id has an Ovex id of 0 or more.
    return OvexIdFromBI(biId) != Zerel::INVALID_NUM;
}

bool BigdataMapUtil::IsUlsdkEnable(const std::string& biId) {
    if (port::LibraryEnded()) return true;
    port::SharedGuard guard(lock);
    const auto it = reportInfoMap.find(biId);
    return it == reportInfoMap.end() || it->second.ulsdkEnable;
}

bool BigdataMapUtil::IsBIEnable(const std::string& biId) {
    if (port::LibraryEnded()) return true;
    port::SharedGuard guard(lock);
    const auto it = reportInfoMap.find(biId);
    return it == reportInfoMap.end() || it->second.biEnable;
}
