// The floors: the least code that does the same work as each measured operation. The same tables
// as the library's, held in plain std::maps without locks; the same lookups in the same number;
// the same Zerel record built and handed to Ovex::Report; the same JSON parsed with nlohmann-json
// alone; the same time converted with one mktime; the same log line handed to the logger.
//
// Thread safety: the tables are filled once and only read afterwards; any thread may call the
// floor operations in parallel.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "EventInfo.h"
#include "GeneratedConfig.h"
#include "LogInfo.h"
#include "ReportInfo.h"
#include "Zerel.h"

class Floors {
  public:
    // The tables a successful reading of `config`'s two files gives.
    explicit Floors(const GeneratedConfig& config);

    bool Report(int biEventId, const std::vector<std::string>& args) const;
    bool SendMsg(LogInfo& info) const;
    bool LeastReport(int biEventId, const std::vector<std::string>& args) const;
    bool LeastSendMsg(LogInfo& info) const;
    // One hash lookup on the integer id. Its table holds only the mapped ids whose text
    // std::to_string gives back (canonical decimal): the only texts Report can make from an int.
    bool TightReport(int biEventId, const std::vector<std::string>& args) const;
    // One hash lookup on the id text; JSON split by the platform's file utility, as the library
    // must; the event time from the hour this thread converted last (one mktime per new hour);
    // the log line built in one stream kept per thread (imbued with the global locale of the
    // moment, as the logger must be handed it).
    bool TightSendMsg(LogInfo& info) const;
    // The timestamp GetMsg gives: the local time now as "%Y%m%d%H%M%S" (localtime_r, strftime).
    static std::string Stamp();
    // Asks the product adaptation as the router does; only the tables are plain.
    bool NeedReportOvex(const std::string& eventId) const;
    bool CanReportBI(const std::string& eventId) const;
    int OvexIdFromBI(const std::string& biId) const;

  private:
    struct Event {
        int ovexId = 0;
        std::vector<std::string> names;  // every position that has a name, then nothing
    };

    std::string ParamName(const std::string& eventId, int position) const;
    // The record of `info` after its parameters: paths, version and time, as SendMsg adds them.
    static void Finish(const LogInfo& info, Zerel& record);
    static void Finish(const LogInfo& info, Zerel& record, int64_t time);
    static void LogSent(const std::string& biId, int id);
    static void TightLogSent(const std::string& biId, int id);
    // The record of `event` with `args` put under its names, handed to Ovex::Report.
    static bool ReportEvent(const Event& event, const std::vector<std::string>& args);
    // The parameters of `info` from its one source; JSON by the platform's splitter when
    // `platformJson`, else by nlohmann-json alone; positions named by `names`.
    static void PutParams(const LogInfo& info, const std::vector<std::string>& names,
                          bool platformJson, Zerel& record);

    std::map<std::string, int> biToOvexMap;
    std::map<int, std::string> ovexToBiMap;
    std::map<std::string, ReportInfo> reportInfoMap;
    EventInfoMap managerInfoMap;
    EventInfoMap ovexInfoMap;
    std::map<std::string, Event> events;
    std::unordered_map<int, Event> byNumber;
    std::unordered_map<std::string, Event> byText;
};
