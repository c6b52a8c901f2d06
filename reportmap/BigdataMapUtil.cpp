#include "BigdataMapUtil.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "BiLookupMemo.h"
#include "BigdataMapNumbers.h"
#include "BigdataMapPath.h"
#include "BigdataMapState.h"
#include "FileInfo.h"
#include "KtXml.h"
#include "LogLine.h"
#include "ReadInt32.h"
#include "Zerel.h"
#include "port/Lifetime.h"

namespace {

// Exactly "true" switches a channel on; anything else, absence included, is off.
bool IsEnabled(const KtXmlElement& element) { return element.Attribute("enable") == "true"; }

// The last BI id this thread looked up, and what it maps to there (-1: nothing), in the state of
// `generation` (0: nothing remembered). An id that is a number's canonical text is remembered as
// that number (`byNumber`), every other one as its text. Trivially destructible, so that using it
// registers nothing to run at thread end.
struct LastBiLookup {
    unsigned generation;
    bool byNumber;
    unsigned char length;
    int32_t number;
    char biId[43];
    int ovexId;
    // Lookups this thread had answered from here.
    unsigned long hits;
};
thread_local LastBiLookup t_lastBiLookup{};

bool RecallNumber(unsigned generation, int32_t number, int& ovexId) {
    LastBiLookup& last = t_lastBiLookup;
    if (last.generation != generation || !last.byNumber || last.number != number) return false;
    ovexId = last.ovexId;
    ++last.hits;
    return true;
}

bool RecallText(unsigned generation, const std::string& biId, int& ovexId) {
    LastBiLookup& last = t_lastBiLookup;
    if (last.generation != generation || last.byNumber || last.length != biId.size() ||
        std::memcmp(last.biId, biId.data(), biId.size()) != 0) {
        return false;
    }
    ovexId = last.ovexId;
    ++last.hits;
    return true;
}

void RememberNumber(unsigned generation, int32_t number, int ovexId) {
    LastBiLookup& last = t_lastBiLookup;
    last.generation = generation;
    last.byNumber = true;
    last.number = number;
    last.ovexId = ovexId;
}

void RememberText(unsigned generation, const std::string& biId, int ovexId) {
    LastBiLookup& last = t_lastBiLookup;
    if (biId.size() > sizeof(last.biId)) {
        last.generation = 0;
        return;
    }
    last.generation = generation;
    last.byNumber = false;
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

BigdataMapUtil& BigdataMapUtil::GetInstance() {
    static BigdataMapUtil instance;
    return instance;
}

BigdataMapUtil::BigdataMapUtil()
    : loaded(false), reading(nullptr), generation(1), state(std::make_unique<State>()) {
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
    state->byBiId = keyindex::Index<ReportEntry>();
    state->biToOvexMap.clear();
    state->ovexToBiMap.clear();
    state->reportInfoMap.clear();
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
    auto fresh = std::make_unique<State>();
    bool read = false;
    {
        KtXMLDocument document;
        if (document.LoadFile(path) != 0) {
            logline::Write(LOG_LEVEL_ERROR, kFunction, "bigdata_map.xml is invalid.");
            return false;
        }
        // Set before every reading; left behind by an exception, it is never used again.
        reading = fresh.get();
        read = ReadFromXMLDoc(document);
        reading = nullptr;
    }
    // No entry read before a failure may survive it: a failed reading puts empty tables in place.
    if (!read) *fresh = State();
    fresh->byBiId = keyindex::Index<ReportEntry>(
        fresh->reportInfoMap, [](const ReportEntry& entry) { return entry.second.ovexId; });
    {
        port::ExclusiveGuard guard(lock);
        state.swap(fresh);
        NextGeneration(generation);
    }
    if (!read) logline::Write(LOG_LEVEL_ERROR, kFunction, "bigdata_map.xml wrong format!");
    // The earlier state is released here, with no lock held.
    fresh.reset();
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

    State& into = *reading;
    into.reportInfoMap[info.biId] = info;
    into.biToOvexMap[info.biId] = ovexId;
    into.ovexToBiMap[ovexId] = info.biId;
    return true;
}

// OvexIdFromBI and IsBIIdMaped answer a repeated lookup of the same BI id on one thread from
// what it found last, while the state it found it in is still in place: the same answer a lookup
// under the lock would give at the moment `generation` is read.
int BigdataMapNumbers::OvexIdFromBI(BigdataMapUtil& map, int32_t biNumber) {
    int ovexId = Zerel::INVALID_NUM;
    if (RecallNumber(map.generation.load(std::memory_order_acquire), biNumber, ovexId)) {
        return ovexId;
    }
    port::SharedGuard guard(map.lock);
    // The Ovex id is kept in the index itself.
    ovexId = map.state->byBiId.FindValue(biNumber, Zerel::INVALID_NUM);
    RememberNumber(map.generation.load(std::memory_order_relaxed), biNumber, ovexId);
    return ovexId;
}

const std::map<std::string, ReportInfo>& BigdataMapNumbers::Entries(BigdataMapUtil& map) {
    return map.state->reportInfoMap;
}

int BigdataMapUtil::OvexIdFromBI(const std::string& biId) {
    if (port::LibraryEnded()) return Zerel::INVALID_NUM;
    int32_t number = 0;
    if (keyindex::CanonicalNumber(biId, number)) {
        return BigdataMapNumbers::OvexIdFromBI(*this, number);
    }
    int ovexId = Zerel::INVALID_NUM;
    if (RecallText(generation.load(std::memory_order_acquire), biId, ovexId)) return ovexId;
    port::SharedGuard guard(lock);
    const ReportEntry* entry = state->byBiId.Find(biId);
    ovexId = entry == nullptr ? Zerel::INVALID_NUM : entry->second.ovexId;
    RememberText(generation.load(std::memory_order_relaxed), biId, ovexId);
    return ovexId;
}

std::string BigdataMapUtil::BIIdFromOvex(int ovexId) {
    if (port::LibraryEnded()) return std::string();
    port::SharedGuard guard(lock);
    const auto it = state->ovexToBiMap.find(ovexId);
    return it == state->ovexToBiMap.end() ? std::string() : it->second;
}

bool BigdataMapUtil::IsOvexIdMaped(int ovexId) {
    if (port::LibraryEnded()) return false;
    port::SharedGuard guard(lock);
    return state->ovexToBiMap.count(ovexId) != 0;
}

bool BigdataMapUtil::IsBIIdMaped(const std::string& biId) {
    // Every mapped id has an Ovex id of 0 or more.
    return OvexIdFromBI(biId) != Zerel::INVALID_NUM;
}

bool BigdataMapUtil::IsUlsdkEnable(const std::string& biId) {
    if (port::LibraryEnded()) return true;
    port::SharedGuard guard(lock);
    const ReportEntry* entry = state->byBiId.Find(biId);
    return entry == nullptr || entry->second.ulsdkEnable;
}

bool BigdataMapUtil::IsBIEnable(const std::string& biId) {
    if (port::LibraryEnded()) return true;
    port::SharedGuard guard(lock);
    const ReportEntry* entry = state->byBiId.Find(biId);
    return entry == nullptr || entry->second.biEnable;
}
