/*
 * Repeats the library's reporting and routing work over plain tables, in three steps of thrift.
 * Report and SendMsg search the text-keyed maps again for each question; the Least versions find
 * id and names with one map search; the Tight versions use a hash lookup, and TightSendMsg also
 * keeps the last converted hour and a log stream per thread. The constructor fills every table,
 * and the precomputed ones take their names from ParamName, so all three steps name parameters
 * alike. A message passes through its parameters, then Finish, then Ovex::Report, and its log line
 * comes last.
 */
#include "Floors.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <locale>
#include <nlohmann/json.hpp>
#include <sstream>

#include "JsonSdk.h"
#include "KtLogger.h"
#include "TvaSoftShelf.h"
#include "Zerel.h"

namespace {

// Event id, then the names of positions 0 and 1. ParamName turns to this table only when the
// catalogue has no name for the position.
const char* const kBuiltIn[3][3] = {
    {"619001200", "install_version", "install_result"},
    {"619001201", "install_version", "install_result"},
    {"619003006", "startTypeBefore", "startTypeAfter"},
};

// Reads `count` decimal digits from `first`; the caller must have checked that they are digits. In
// "20240305070809", first 4 and count 2 read "03" and give 3.
int Digits(const std::string& text, size_t first, size_t count) {
    int value = 0;
    for (size_t i = first; i < first + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

void PutJson(Zerel& record, const std::string& text) {
    // The false turns exceptions off, so bad JSON comes back as a discarded value. The record then
    // gets no parameters, as with JSON that is no object, but is still reported. ordered_json
    // keeps the members in the order of the text, where plain json would sort them by key.
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return;
    for (const auto& member : document.items()) {
        // Strings go in without their quotes; anything else goes in as its JSON text, so 5 becomes
        // "5" and a nested object its compact form.
        if (member.value().is_string()) {
            record.PutString(member.key(), member.value().get_ref<const std::string&>());
        } else {
            record.PutString(member.key(), member.value().dump());
        }
    }
}

// Only a text of exactly 14 digits is read as local time; anything else, the empty text included,
// gives the current time. "20240305070809" fills tm_year with 124 and tm_mon with 2, since tm
// counts years from 1900 and months from 0.
int64_t EventTime(const std::string& text) {
    bool digits = text.size() == 14;
    for (size_t i = 0; digits && i < text.size(); ++i) digits = text[i] >= '0' && text[i] <= '9';
    if (!digits) return static_cast<int64_t>(std::time(nullptr));
    std::tm local{};
    local.tm_year = Digits(text, 0, 4) - 1900;
    local.tm_mon = Digits(text, 4, 2) - 1;
    local.tm_mday = Digits(text, 6, 2);
    local.tm_hour = Digits(text, 8, 2);
    local.tm_min = Digits(text, 10, 2);
    local.tm_sec = Digits(text, 12, 2);
    return static_cast<int64_t>(std::mktime(&local));
}

// EventTime with the hour remembered: one mktime per hour this thread has not converted last.
int64_t TightEventTime(const std::string& text) {
    bool digits = text.size() == 14;
    for (size_t i = 0; digits && i < text.size(); ++i) digits = text[i] >= '0' && text[i] <= '9';
    if (!digits) return static_cast<int64_t>(std::time(nullptr));
    // The first ten characters, year to hour, of the last converted text, without a terminating
    // zero. It starts as zero bytes, which no digit equals, so a thread's first call always
    // converts. The digit check above also ensures that there are ten bytes to compare.
    thread_local char hour[10] = {};
    thread_local int64_t hourStart = 0;
    if (std::memcmp(hour, text.data(), sizeof(hour)) != 0) {
        std::tm local{};
        local.tm_year = Digits(text, 0, 4) - 1900;
        local.tm_mon = Digits(text, 4, 2) - 1;
        local.tm_mday = Digits(text, 6, 2);
        local.tm_hour = Digits(text, 8, 2);
        hourStart = static_cast<int64_t>(std::mktime(&local));
        std::memcpy(hour, text.data(), sizeof(hour));
    }
    // For "20240305070809" the key is "2024030507", and 8 * 60 + 9 = 489 seconds are added to the
    // start of that hour.
    return hourStart + Digits(text, 10, 2) * 60 + Digits(text, 12, 2);
}

}  // namespace

Floors::Floors(const GeneratedConfig& config) {
    // Filled in the order a reading of the two files fills them, so that the nodes lie in memory
    // as the library's do: the report map's three tables entry by entry, then the catalogue's.
    for (const GeneratedEvent& event : config.Events()) {
        ReportInfo info;
        info.biId = event.biId;
        info.ovexId = event.ovexId;
        info.ulsdkEnable = event.ulsdkEnable;
        info.biEnable = event.biEnable;
        // Assignment lets a later entry with the same id replace an earlier one, while the
        // catalogue's emplace below keeps the first.
        reportInfoMap[event.biId] = info;
        biToOvexMap[event.biId] = event.ovexId;
        ovexToBiMap[event.ovexId] = event.biId;
    }
    for (const GeneratedEvent& event : config.Events()) {
        EventInfo record;
        // The catalogue is keyed by the number's text, not the original one: "042" would be filed
        // under "42". An id without a leading number makes std::stoi throw. Events of type 1 go to
        // one table and all others to the other.
        record.id = std::stoi(event.biId);
        record.type = event.type;
        for (const std::string& name : event.paramNames) {
            record.params.emplace_back(name, "std::string");
        }
        (event.type == 1 ? ovexInfoMap : managerInfoMap)
            .emplace(std::to_string(record.id), std::move(record));
    }
    // Resolves each mapped event's names once, after both catalogue tables are full, because
    // ParamName reads them. With 32 parameters, 64 names are asked for and the 32 empty ones at
    // the end dropped. Empty names in between stay, so that an index remains the position.
    for (const auto& mapped : biToOvexMap) {
        Event& event = events[mapped.first];
        event.ovexId = mapped.second;
        // Names exist up to the catalogue's parameter count or the built-in two, whichever is more.
        for (int position = 0; position < 64; ++position) {
            event.names.push_back(ParamName(mapped.first, position));
        }
        while (!event.names.empty() && event.names.back().empty()) event.names.pop_back();
        byText.emplace(mapped.first, event);
        // Only a canonical key can equal a text that std::to_string makes: "42", never "+42" or
        // "042".
        const int number = std::atoi(mapped.first.c_str());
        // A text that is no number gives 0 here, whose text "0" differs from it, so it gets no
        // entry either.
        if (std::to_string(number) == mapped.first) byNumber.emplace(number, event);
    }
}

// One table serves all events: the manager table, or the other if that is empty. An event of type
// 1 is therefore not found while the manager table has entries. A position past the catalogue's
// list still tries the built-in names: 619001200 with one catalogue parameter gets
// "install_result" at position 1. No name at all gives an empty string.
std::string Floors::ParamName(const std::string& eventId, int position) const {
    const EventInfoMap& table = managerInfoMap.empty() ? ovexInfoMap : managerInfoMap;
    const auto it = table.find(eventId);
    if (it != table.end() && it->second.id != 0 && position >= 0 &&
        static_cast<size_t>(position) < it->second.params.size()) {
        return it->second.params[static_cast<size_t>(position)].first;
    }
    for (const auto& event : kBuiltIn) {
        if (eventId == event[0]) {
            // Column 0 holds the id, so position 0 reads column 1; further positions have no
            // built-in name.
            return position == 0 || position == 1 ? std::string(event[1 + position])
                                                  : std::string();
        }
    }
    return std::string();
}

// Searches biToOvexMap twice and the catalogue once per argument, so 8 arguments cost 10 map
// searches. An unmapped id answers false before a record is built; an empty `args` still reports a
// record.
bool Floors::Report(int biEventId, const std::vector<std::string>& args) const {
    const std::string eventId = std::to_string(biEventId);
    if (biToOvexMap.count(eventId) == 0) return false;
    Zerel record(biToOvexMap.find(eventId)->second);
    for (size_t position = 0; position < args.size(); ++position) {
        record.PutString(ParamName(eventId, static_cast<int>(position)), args[position]);
    }
    Ovex::Report(record);
    return true;
}

bool Floors::SendMsg(LogInfo& info) const {
    // Cleared before the lookup, so it is 0 even when the id turns out to be unmapped.
    info.sendStatus = 0;
    if (biToOvexMap.count(info.biId) == 0) return false;
    const int id = biToOvexMap.find(info.biId)->second;
    Zerel record(id);
    // The first source that is not empty wins. JSON text that fails to parse does not fall back to
    // the pairs or positions.
    if (!info.jsonParams.empty()) {
        PutJson(record, info.jsonParams);
    } else if (!info.namedParams.empty()) {
        for (const auto& param : info.namedParams) record.PutString(param.first, param.second);
    } else {
        for (const auto& param : info.indexedParams) {
            record.PutString(ParamName(info.biId, param.first), param.second);
        }
    }
    Finish(info, record);
    Ovex::Report(record);
    LogSent(info.biId, id);
    return true;
}

// The number is still turned into text, but one search then yields both the id and all names.
bool Floors::LeastReport(int biEventId, const std::vector<std::string>& args) const {
    const auto it = events.find(std::to_string(biEventId));
    return it != events.end() && ReportEvent(it->second, args);
}

bool Floors::ReportEvent(const Event& event, const std::vector<std::string>& args) {
    const std::vector<std::string>& names = event.names;
    // A named empty string, so that the choice below stays a reference; a literal would build a
    // new string for every argument. With 32 names, argument 33 (position 32) gets it.
    static const std::string kNoName;
    Zerel record(event.ovexId);
    for (size_t position = 0; position < args.size(); ++position) {
        record.PutString(position < names.size() ? names[position] : kNoName, args[position]);
    }
    Ovex::Report(record);
    return true;
}

// The same steps as SendMsg, with the names taken from the found entry instead of a catalogue
// search per position.
bool Floors::LeastSendMsg(LogInfo& info) const {
    info.sendStatus = 0;
    const auto it = events.find(info.biId);
    if (it == events.end()) return false;
    const int id = it->second.ovexId;
    Zerel record(id);
    PutParams(info, it->second.names, false, record);
    Finish(info, record);
    Ovex::Report(record);
    LogSent(info.biId, id);
    return true;
}

// Looks the integer up as it is, so no text is made for the id.
bool Floors::TightReport(int biEventId, const std::vector<std::string>& args) const {
    const auto it = byNumber.find(biEventId);
    return it != byNumber.end() && ReportEvent(it->second, args);
}

void Floors::PutParams(const LogInfo& info, const std::vector<std::string>& names,
                       bool platformJson, Zerel& record) {
    if (!info.jsonParams.empty()) {
        if (!platformJson) {
            PutJson(record, info.jsonParams);
            return;
        }
        // Split by the platform's file utility, as the library must (nlohmann-json alone would
        // measure the utility's splitter against another, not this library).
        std::vector<std::pair<std::string, std::string>> members;
        JsonSdk json;
        // If the split fails, the record keeps no parameters, but the callers still finish and
        // report it.
        if (json.JsonToVecString(members, info.jsonParams)) {
            for (const auto& member : members) record.PutString(member.first, member.second);
        }
    } else if (!info.namedParams.empty()) {
        for (const auto& param : info.namedParams) record.PutString(param.first, param.second);
    } else {
        static const std::string kNoName;
        for (const auto& param : info.indexedParams) {
            // Tests for a negative position before the cast, which would turn it into a huge
            // index.
            const bool named = param.first >= 0 && static_cast<size_t>(param.first) < names.size();
            record.PutString(named ? names[static_cast<size_t>(param.first)] : kNoName,
                             param.second);
        }
    }
}

// Passes true for the platform's JSON splitter and computes the time itself, so Finish does not
// convert it again.
bool Floors::TightSendMsg(LogInfo& info) const {
    info.sendStatus = 0;
    const auto it = byText.find(info.biId);
    if (it == byText.end()) return false;
    const int id = it->second.ovexId;
    Zerel record(id);
    PutParams(info, it->second.names, true, record);
    Finish(info, record, TightEventTime(info.timestamp));
    Ovex::Report(record);
    TightLogSent(info.biId, id);
    return true;
}

void Floors::Finish(const LogInfo& info, Zerel& record) {
    Finish(info, record, EventTime(info.timestamp));
}

// Paths go in before the extra ones, because the checks compare the lists in order. An empty
// version adds no parameter, while the time is set on every record.
void Floors::Finish(const LogInfo& info, Zerel& record, int64_t time) {
    for (const std::string& path : info.filePaths) record.AddFilePath(path);
    for (const std::string& path : info.extraFilePaths) record.AddFilePath(path);
    if (!info.appVersion.empty()) record.PutString("NuAppVersion__", info.appVersion);
    record.SetTime(time);
}

// Builds a new stream for each line and widens the id byte by byte, one wchar_t per char.
void Floors::LogSent(const std::string& biId, int id) {
    std::wstringstream line;
    line << L"[ovex]" << std::wstring(biId.begin(), biId.end()) << L" => " << id
         << L" has reported to ovex(ZerelDataReportWrapper::SendMsg)";
    KtLogger::GetInstance()->Log(LOG_LEVEL_INFO, line);
}

void Floors::TightLogSent(const std::string& biId, int id) {
    thread_local std::wstringstream line;
    // Both calls are needed: str empties the text of the last line, clear resets the error flags,
    // which would otherwise block later writes.
    line.str(std::wstring());
    line.clear();
    // The logger is handed the stream, which must be as a stream made for the line would be:
    // imbued with the global locale of the moment, which only asking for it tells.
    const std::locale global;
    if (line.getloc() != global) line.imbue(global);
    // The line gathered on the stack and written in one piece: each write to a stream costs more
    // than the characters it carries.
    static const wchar_t kHead[] = L"[ovex]";
    static const wchar_t kArrow[] = L" => ";
    static const wchar_t kTail[] = L" has reported to ovex(ZerelDataReportWrapper::SendMsg)";
    wchar_t text[256];
    wchar_t* at = std::copy(kHead, kHead + std::size(kHead) - 1, text);
    // What the fixed parts leave for the id: 256 - (7 + 5 + 12 + 55) = 177 characters. The 12
    // covers the longest int, "-2147483648", with its 11.
    const size_t idRoom =
        std::size(text) - (std::size(kHead) + std::size(kArrow) + 12 + std::size(kTail));
    if (biId.size() > idRoom) {
        // Longer ids than the mixes have: written as they come.
        line.write(text, at - text);
        for (const char c : biId) line.put(line.widen(c));
        // The head is already in the stream, so the buffer starts over and takes only what follows
        // the id.
        at = text;
    } else {
        for (const char c : biId) *at++ = line.widen(c);
    }
    at = std::copy(kArrow, kArrow + std::size(kArrow) - 1, at);
    char digits[16];
    // to_chars writes no terminating zero; its returned pointer marks the end of the digits.
    const char* end = std::to_chars(digits, digits + sizeof(digits), id).ptr;
    for (const char* c = digits; c != end; ++c) *at++ = static_cast<wchar_t>(*c);
    at = std::copy(kTail, kTail + std::size(kTail) - 1, at);
    line.write(text, at - text);
    KtLogger::GetInstance()->Log(LOG_LEVEL_INFO, line);
}

// Gives 14 digits such as "20240305070809", or an empty string if the clock, the conversion or the
// formatting fails. strftime returns 0 when the text does not fit.
std::string Floors::Stamp() {
    const time_t now = std::time(nullptr);
    std::tm local{};
    char buffer[100] = {};
    if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr ||
        std::strftime(buffer, sizeof(buffer), "%Y%m%d%H%M%S", &local) == 0) {
        return std::string();
    }
    return buffer;
}

bool Floors::NeedReportOvex(const std::string& eventId) const {
    if (!TvaSoftShelf::GetInstance()->IsSupportPlugin("BigData")) return false;
    const EventInfoMap& table = managerInfoMap.empty() ? ovexInfoMap : managerInfoMap;
    const auto it = table.find(eventId);
    // An event missing from the catalogue counts as type 0, which has neither region bit and so is
    // refused.
    const int type = it == table.end() ? 0 : it->second.type;
    const bool china = TvaSoftShelf::GetInstance()->IsSupportProperty("KTLoginGuide", "china");
    // Bit 4 allows reporting in china, bit 2 elsewhere: type 6 passes in both, type 4 only in
    // china, type 1 in neither. The event must be mapped as well.
    if ((type & (china ? 4 : 2)) == 0 || biToOvexMap.count(eventId) == 0) return false;
    // The channel record also reads the region's switch, though the answer does not need it.
    const auto entry = reportInfoMap.find(eventId);
    // volatile forces the read, which the compiler could otherwise drop as unused.
    volatile bool channelSwitch = entry == reportInfoMap.end() ||
                                  (china ? entry->second.biEnable : entry->second.ulsdkEnable);
    (void)channelSwitch;
    return true;
}

bool Floors::CanReportBI(const std::string& eventId) const {
    // An event with no entry may be reported; only an entry with biEnable off forbids it.
    const auto it = reportInfoMap.find(eventId);
    return it == reportInfoMap.end() || it->second.biEnable;
}

// -1 stands for an id that is not mapped.
int Floors::OvexIdFromBI(const std::string& biId) const {
    const auto it = biToOvexMap.find(biId);
    return it == biToOvexMap.end() ? -1 : it->second;
}
