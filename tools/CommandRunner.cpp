#include "CommandRunner.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "BigdataMapUtil.h"
#include "BigdataReportRouter.h"
#include "ConfigChecker.h"
#include "Explain.h"
#include "GetEventParamName.h"
#include "NuBiDataReportWrapper.h"
#include "NuServerEventClassFactory.h"
#include "ZerelDataReportWrapper.h"

namespace {

const char* const kUsage[] = {
    "map load | map reload",
    "map ovex-id BI | map bi-id OVEX",
    "map is-bi-mapped BI | map is-ovex-mapped OVEX",
    "map ulsdk BI | map bi BI",
    "catalogue load | catalogue info BI | catalogue param-name BI POS",
    "bi init | bi report ID [ARG...]",
    "log init | log get BI [JSON]",
    ("log send BI [--json-params TEXT] [--param NAME=VALUE]... [--at POS=VALUE]... "
     "[--file PATH]... [--extra-file PATH]... [--app-version V] [--timestamp T]"),
    "router init | router need-ovex BI | router can-bi BI | router can-ulsdk BI",
    "check",
    "explain ID [ARG...]",
};

Outcome Done(Json result) {
    Outcome outcome;
    outcome.result = std::move(result);
    return outcome;
}

Outcome Fail(std::string error) {
    Outcome outcome;
    outcome.ok = false;
    outcome.error = std::move(error);
    return outcome;
}

Outcome Usage(const std::string& usage) { return Fail("wrong arguments; usage: " + usage); }

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

Outcome Unknown(const std::vector<std::string>& words) {
    return Fail("unknown command: " + Joined(words));
}

// A whole word in decimal within the signed 32-bit range.
bool ParseInt(const std::string& text, int& value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE) return false;
    if (parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

Json EventInfoJson(const EventInfo& info) {
    Json params = Json::array();
    for (const auto& param : info.params) params.push_back({param.first, param.second});
    return Json{{"id", info.id},
                {"type", info.type},
                {"isBase", info.isBase},
                {"level", info.level},
                {"params", params}};
}

Json LogInfoJson(const LogInfo& info) {
    Json indexed = Json::array();
    for (const auto& param : info.indexedParams) indexed.push_back({param.first, param.second});
    Json named = Json::array();
    for (const auto& param : info.namedParams) named.push_back({param.first, param.second});
    return Json{{"eventClass", info.eventClass},     {"biId", info.biId},
                {"sendStatus", info.sendStatus},     {"reserved", info.reserved},
                {"reservedText", info.reservedText}, {"appVersion", info.appVersion},
                {"filePaths", info.filePaths},       {"extraFilePaths", info.extraFilePaths},
                {"timestamp", info.timestamp},       {"jsonParams", info.jsonParams},
                {"indexedParams", indexed},          {"namedParams", named}};
}

// Splits NAME=VALUE at the first "=".
bool SplitPair(const std::string& text, std::string& name, std::string& value) {
    const auto equals = text.find('=');
    if (equals == std::string::npos) return false;
    name = text.substr(0, equals);
    value = text.substr(equals + 1);
    return true;
}

}  // namespace

std::string CommandUsage() {
    std::string text;
    for (const char* usage : kUsage) text += std::string("  ") + usage + "\n";
    return text;
}

CommandRunner::CommandRunner(Output& output, std::string configRoot)
    : output_(output), configRoot_(std::move(configRoot)) {}

Outcome CommandRunner::Run(const std::vector<std::string>& words) {
    if (words.empty()) return Fail("no command");
    const std::string& group = words[0];
    if (group == "map") return Map(words);
    if (group == "catalogue") return Catalogue(words);
    if (group == "bi") return Bi(words);
    if (group == "log") return Log(words);
    if (group == "router") return Router(words);
    if (group == "check") return Check(words);
    if (group == "explain") return Explain(words);
    return Unknown(words);
}

Outcome CommandRunner::Map(const std::vector<std::string>& words) {
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    const std::string verb = words.size() > 1 ? words[1] : std::string();
    if (verb == "load" || verb == "reload") {
        if (words.size() != 2) return Usage("map " + verb);
        return Done(verb == "load" ? map.LoadBigdataMap() : map.ReloadBigdataMap());
    }
    if (verb == "bi-id" || verb == "is-ovex-mapped") {
        int ovexId = 0;
        if (words.size() != 3 || !ParseInt(words[2], ovexId)) {
            return Usage("map " + verb + " OVEX (OVEX a 32-bit integer)");
        }
        if (verb == "bi-id") return Done(map.BIIdFromOvex(ovexId));
        return Done(map.IsOvexIdMaped(ovexId));
    }
    if (verb == "ovex-id" || verb == "is-bi-mapped" || verb == "ulsdk" || verb == "bi") {
        if (words.size() != 3) return Usage("map " + verb + " BI");
        const std::string& biId = words[2];
        if (verb == "ovex-id") return Done(map.OvexIdFromBI(biId));
        if (verb == "is-bi-mapped") return Done(map.IsBIIdMaped(biId));
        if (verb == "ulsdk") return Done(map.IsUlsdkEnable(biId));
        return Done(map.IsBIEnable(biId));
    }
    return Unknown(words);
}

Outcome CommandRunner::Catalogue(const std::vector<std::string>& words) {
    NuServerEventClassFactory& catalogue = NuServerEventClassFactory::GetInstance();
    const std::string verb = words.size() > 1 ? words[1] : std::string();
    if (verb == "load") {
        if (words.size() != 2) return Usage("catalogue load");
        return Done(catalogue.Load());
    }
    if (verb == "info") {
        if (words.size() != 3) return Usage("catalogue info BI");
        return Done(EventInfoJson(catalogue.GetEventInfo(words[2])));
    }
    if (verb == "param-name") {
        int position = 0;
        if (words.size() != 4 || !ParseInt(words[3], position)) {
            return Usage("catalogue param-name BI POS (POS a 32-bit integer)");
        }
        return Done(GetEventParamName(words[2], position));
    }
    return Unknown(words);
}

Outcome CommandRunner::Bi(const std::vector<std::string>& words) {
    const std::string verb = words.size() > 1 ? words[1] : std::string();
    if (verb == "init") {
        if (words.size() != 2) return Usage("bi init");
        NuBiDataReportWrapper::GetInstance()->Init();
        return Done(nullptr);
    }
    if (verb == "report") {
        int id = 0;
        if (words.size() < 3 || !ParseInt(words[2], id)) {
            return Usage("bi report ID [ARG...] (ID a 32-bit integer)");
        }
        const std::vector<std::string> args(words.begin() + 3, words.end());
        return Done(NuBiDataReportWrapper::GetInstance()->Report(id, args));
    }
    return Unknown(words);
}

Outcome CommandRunner::Log(const std::vector<std::string>& words) {
    const std::string verb = words.size() > 1 ? words[1] : std::string();
    if (verb == "init") {
        if (words.size() != 2) return Usage("log init");
        ZerelDataReportWrapper::Instance().Init();
        return Done(nullptr);
    }
    if (verb == "get") {
        if (words.size() != 3 && words.size() != 4) return Usage("log get BI [JSON]");
        const std::string json = words.size() == 4 ? words[3] : std::string();
        return Done(LogInfoJson(ZerelDataReportWrapper::Instance().GetMsg(words[2], json)));
    }
    if (verb == "send") return LogSend(words);
    return Unknown(words);
}

Outcome CommandRunner::LogSend(const std::vector<std::string>& words) {
    CLI::App parser("log send");
    parser.set_help_flag();
    std::string biId;
    std::string jsonParams;
    std::vector<std::string> named;
    std::vector<std::string> indexed;
    std::vector<std::string> files;
    std::vector<std::string> extraFiles;
    std::string appVersion;
    std::string timestamp;
    const auto many = CLI::MultiOptionPolicy::TakeAll;
    parser.add_option("BI", biId)->required();
    parser.add_option("--json-params", jsonParams);
    parser.add_option("--param", named)->allow_extra_args(false)->multi_option_policy(many);
    parser.add_option("--at", indexed)->allow_extra_args(false)->multi_option_policy(many);
    parser.add_option("--file", files)->allow_extra_args(false)->multi_option_policy(many);
    parser.add_option("--extra-file", extraFiles)
        ->allow_extra_args(false)
        ->multi_option_policy(many);
    parser.add_option("--app-version", appVersion);
    CLI::Option* timestampOption = parser.add_option("--timestamp", timestamp);

    // CLI11 takes the arguments last first.
    std::vector<std::string> args(words.rbegin(), words.rend() - 2);
    try {
        parser.parse(args);
    } catch (const CLI::ParseError& e) {
        return Fail(std::string("wrong arguments (") + e.what() + "); usage: " + kUsage[7]);
    }

    ZerelDataReportWrapper& channel = ZerelDataReportWrapper::Instance();
    LogInfo info = channel.GetMsg(biId, jsonParams);
    for (const std::string& pair : named) {
        std::string name;
        std::string value;
        if (!SplitPair(pair, name, value)) return Usage(kUsage[7]);
        info.namedParams.emplace_back(name, value);
    }
    for (const std::string& pair : indexed) {
        std::string positionText;
        std::string value;
        int position = 0;
        if (!SplitPair(pair, positionText, value) || !ParseInt(positionText, position)) {
            return Usage(std::string(kUsage[7]) + " (POS a 32-bit integer)");
        }
        info.indexedParams[position] = value;
    }
    info.filePaths = files;
    info.extraFilePaths = extraFiles;
    info.appVersion = appVersion;
    if (timestampOption->count() > 0) info.timestamp = timestamp;
    return Done(channel.SendMsg(info));
}

Outcome CommandRunner::Router(const std::vector<std::string>& words) {
    const std::string verb = words.size() > 1 ? words[1] : std::string();
    if (verb == "init") {
        if (words.size() != 2) return Usage("router init");
        BigdataReportRouter::Init();
        return Done(nullptr);
    }
    if (verb == "need-ovex" || verb == "can-bi" || verb == "can-ulsdk") {
        if (words.size() != 3) return Usage("router " + verb + " BI");
        const std::string& biId = words[2];
        if (verb == "need-ovex") return Done(BigdataReportRouter::NeedReportOvex(biId));
        if (verb == "can-bi") return Done(BigdataReportRouter::CanReportBI(biId));
        return Done(BigdataReportRouter::CanReportUlsdk(biId));
    }
    return Unknown(words);
}

Outcome CommandRunner::Check(const std::vector<std::string>& words) {
    if (words.size() != 1) return Usage("check");
    // The library's own reading first, so its log lines come before the findings.
    const bool mapLoaded = BigdataMapUtil::GetInstance().ReloadBigdataMap();
    const bool catalogueLoaded = NuServerEventClassFactory::GetInstance().Load();
    ConfigChecker checker(configRoot_ + "/config/bigdata_map.xml",
                          configRoot_ + "/config/bigdata_event_id.xml");
    bool anyError = false;
    const std::vector<Finding> findings = checker.Run();
    for (const Finding& finding : findings) {
        anyError = anyError || finding.severity == "error";
        output_.Finding(finding.file, finding.line, finding.severity, finding.message);
    }
    if (findings.empty() && !output_.IsJson()) output_.Explain("no findings in " + configRoot_);
    Outcome outcome = Done(mapLoaded && catalogueLoaded && !anyError);
    outcome.failed = !outcome.result.get<bool>();
    return outcome;
}

Outcome CommandRunner::Explain(const std::vector<std::string>& words) {
    int id = 0;
    if (words.size() < 2 || !ParseInt(words[1], id)) {
        return Usage("explain ID [ARG...] (ID a 32-bit integer)");
    }
    const std::vector<std::string> args(words.begin() + 2, words.end());
    return Done(ExplainEvent(output_, id, args));
}
