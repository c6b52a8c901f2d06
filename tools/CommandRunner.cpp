#include "CommandRunner.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>
#include <utility>

#include "BigdataEventIdPath.h"
#include "BigdataMapPath.h"
#include "BigdataMapUtil.h"
#include "BigdataReportRouter.h"
#include "ConfigChecker.h"
#include "Explain.h"
#include "GetEventParamName.h"
#include "Help.h"
#include "NuBiDataReportWrapper.h"
#include "NuServerEventClassFactory.h"
#include "ReadInt32.h"
#include "ZerelDataReportWrapper.h"

namespace {

constexpr char kMoreHelp[] = "Run with --help for more information.";

Outcome Done(Json result, std::string note = std::string()) {
    Outcome outcome;
    outcome.result = std::move(result);
    outcome.note = std::move(note);
    return outcome;
}

Outcome Fail(std::string error, int status, std::vector<std::string> hints = {}) {
    Outcome outcome;
    outcome.ok = false;
    outcome.error = std::move(error);
    outcome.status = status;
    outcome.hints = std::move(hints);
    return outcome;
}

Outcome Show(std::string text) {
    Outcome outcome;
    outcome.shown = true;
    outcome.text = std::move(text);
    return outcome;
}

// The lines of `text`, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// A whole word in plain decimal (an optional sign, then digits) that the config readers read as
// the same 32-bit number.
bool ReadArgument(const std::string& text, int32_t& value) {
    const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() == digits ||
        text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    return DE::ReadInt32(text, value) == DE::NumberReading::kOk;
}

int32_t Argument(const std::string& text) {
    int32_t value = 0;
    ReadArgument(text, value);
    return value;
}

const CLI::Validator kInt32(
    [](std::string& text) {
        int32_t value = 0;
        return ReadArgument(text, value) ? std::string()
                                         : text + " is not a 32-bit decimal integer";
    },
    "", "INT32");

// Splits NAME=VALUE at the first "=".
bool SplitPair(const std::string& text, std::string& name, std::string& value) {
    const auto equals = text.find('=');
    if (equals == std::string::npos) return false;
    name = text.substr(0, equals);
    value = text.substr(equals + 1);
    return true;
}

const CLI::Validator kPair(
    [](std::string& text) {
        return text.find('=') != std::string::npos ? std::string()
                                                   : "takes NAME=VALUE, not " + text;
    },
    "", "PAIR");

const CLI::Validator kPositionPair(
    [](std::string& text) {
        std::string position;
        std::string value;
        int32_t number = 0;
        return SplitPair(text, position, value) && ReadArgument(position, number)
                   ? std::string()
                   : "takes POS=VALUE with POS a 32-bit decimal integer, not " + text;
    },
    "", "POSPAIR");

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

// The action, with every exception it throws turned into the command's error.
Outcome Guarded(const std::function<Outcome()>& action) {
    try {
        return action();
    } catch (const std::bad_alloc&) {
        return Fail("out of memory", kFailed);
    } catch (const std::exception& e) {
        return Fail(e.what(), kFailed);
    } catch (...) {
        return Fail("unknown exception", kFailed);
    }
}

// The chain of subcommands that parsing chose, below `app`.
std::vector<const CLI::App*> Chosen(const CLI::App& app) {
    std::vector<const CLI::App*> chain;
    for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
        at = at->get_subcommands().front();
        chain.push_back(at);
    }
    return chain;
}

BigdataMapUtil& Map() { return BigdataMapUtil::GetInstance(); }

// Why a channel sent event `biId` or not.
std::string SentNote(bool sent, const std::string& biId) {
    if (sent) return "sent as Ovex event " + std::to_string(Map().OvexIdFromBI(biId));
    return "not sent: the report map does not list " + biId;
}

bool IsPlainWord(const std::string& word) {
    return !word.empty() && word.find_first_not_of(
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                "_-+=/.,:@%") == std::string::npos;
}

// `word` as a POSIX shell reads it back: as it stands when it holds no special character, else
// in single quotes.
std::string ShellQuoted(const std::string& word) {
    if (IsPlainWord(word)) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// `word` as a line of run mode reads it back, in double quotes when needed (the line itself is
// then single-quoted for the shell).
std::string RunQuoted(const std::string& word) {
    if (IsPlainWord(word)) return word;
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '\\' || c == '"' || c == '$' || c == '`') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// CLI11's message of a parse error in this tool's words.
std::string OwnWording(const CLI::Error& error) {
    const std::string message = error.what();
    const size_t colon = message.find(": ");
    const std::string name = message.substr(0, colon);
    const std::string rest = colon == std::string::npos ? message : message.substr(colon + 2);
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        const size_t is = message.rfind(" is required");
        if (is != std::string::npos) return "missing " + message.substr(0, is);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) == nullptr) return message;
    const size_t flag = message.rfind(" was given a disallowed flag override");
    if (flag != std::string::npos) return "--" + message.substr(0, flag) + ": takes no value";
    const std::string received = " required but received ";
    const size_t at = rest.find(received);
    if (at != std::string::npos) {
        return name + ": given " + rest.substr(at + received.size()) +
               " times, but it takes one value";
    }
    const size_t required = rest.find(" required ");
    const size_t missing = rest.rfind(" missing");
    if (required != std::string::npos && missing != std::string::npos && missing > required) {
        const size_t from = required + 10;
        return name + ": missing its value " + rest.substr(from, missing - from);
    }
    return message;
}

}  // namespace

Outcome Failure(std::string error, int status) { return Fail(std::move(error), status); }

const CLI::Validator& NamePairValidator() { return kPair; }

CLI::Option* Repeatable(CLI::Option* option) {
    return option->expected(1)->allow_extra_args(false)->multi_option_policy(
        CLI::MultiOptionPolicy::TakeAll);
}

int Print(Output& output, const Outcome& outcome) {
    if (outcome.shown) {
        output.Shown(outcome.text);
    } else if (outcome.ok) {
        output.Result(outcome.result, outcome.note, outcome.hints);
    } else {
        output.Error(outcome.error);
    }
    for (const std::string& hint : outcome.hints) output.Hint(hint);
    return outcome.status;
}

CommandParser::CommandParser(CommandRunner& runner, CLI::App& app) : runner_(runner), app_(app) {
    // Subcommands take the formatter of their parent when added.
    app_.formatter(std::make_shared<HelpFormatter>(HelpWidth()));
    app_.option_defaults()->disable_flag_override();  // --strict=no is an error, not a false
    app_.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app_.allow_extras();
    // One command per parse: a word that names another command is an argument, not a second one.
    app_.require_subcommand(0, 1);
    AddMap();
    AddCatalogue();
    AddBi();
    AddLog();
    AddRouter();
    AddOthers();
}

CLI::App* CommandParser::Group(const std::string& name, const std::string& description) {
    CLI::App* group = app_.add_subcommand(name, description);
    group->group("Commands");
    group->allow_extras();
    group->require_subcommand(0, 1);
    return group;
}

CLI::App* CommandParser::Verb(CLI::App* group, const std::string& name,
                              const std::string& description, std::function<Outcome()> action,
                              bool lookup) {
    CLI::App* verb = group->add_subcommand(name, description);
    verb->group(group == &app_ ? "Commands" : "Verbs");
    verb->allow_extras();
    actions_[verb] = std::move(action);
    if (lookup) {
        const std::string& groupName = group->get_name();
        const bool loads = groupName == "map" || groupName == "catalogue";
        loadFirst_[verb] = groupName + (loads ? " load" : " init");
    }
    return verb;
}

void CommandParser::AddMap() {
    CLI::App* map = Group("map", "The report map, config/bigdata_map.xml (BigdataMapUtil)");
    Verb(map, "load", "LoadBigdataMap: read the file unless loaded; true when loaded",
         [] { return Done(Map().LoadBigdataMap()); });
    Verb(map, "reload", "ReloadBigdataMap: read the file again; true when read",
         [] { return Done(Map().ReloadBigdataMap()); });
    Values& v = values_;
    const auto bi = [&v](CLI::App* verb) { verb->add_option("BI", v.biId, "A BI id")->required(); };
    const auto ovex = [&v](CLI::App* verb) {
        verb->add_option("OVEX", v.number, "An Ovex id")->required()->check(kInt32);
    };
    bi(Verb(
        map, "ovex-id", "OvexIdFromBI: the Ovex id of BI, -1 when unmapped",
        [&v] { return Done(Map().OvexIdFromBI(v.biId)); }, true));
    ovex(Verb(
        map, "bi-id", "BIIdFromOvex: the BI id of OVEX, empty when unmapped",
        [&v] { return Done(Map().BIIdFromOvex(Argument(v.number))); }, true));
    bi(Verb(
        map, "is-bi-mapped", "IsBIIdMaped: whether BI is mapped",
        [&v] { return Done(Map().IsBIIdMaped(v.biId)); }, true));
    ovex(Verb(
        map, "is-ovex-mapped", "IsOvexIdMaped: whether OVEX is mapped",
        [&v] { return Done(Map().IsOvexIdMaped(Argument(v.number))); }, true));
    bi(Verb(
        map, "ulsdk", "IsUlsdkEnable: the Ulsdk switch of BI",
        [&v] { return Done(Map().IsUlsdkEnable(v.biId)); }, true));
    bi(Verb(
        map, "bi", "IsBIEnable: the BI switch of BI",
        [&v] { return Done(Map().IsBIEnable(v.biId)); }, true));
}

void CommandParser::AddCatalogue() {
    CLI::App* catalogue =
        Group("catalogue",
              "The event catalogue, config/bigdata_event_id.xml (NuServerEventClassFactory)");
    Values& v = values_;
    Verb(catalogue, "load", "Load: read the file once per process; true when loaded",
         [] { return Done(NuServerEventClassFactory::GetInstance().Load()); });
    Verb(
        catalogue, "info", "GetEventInfo: the catalogue's record of BI",
        [&v] {
            return Done(
                EventInfoJson(NuServerEventClassFactory::GetInstance().GetEventInfo(v.biId)));
        },
        true)
        ->add_option("BI", v.biId, "A BI id")
        ->required();
    CLI::App* paramName = Verb(
        catalogue, "param-name",
        "GetEventParamName: the name of parameter POS of BI (catalogue, then built-in table)",
        [&v] { return Done(GetEventParamName(v.biId, Argument(v.number))); }, true);
    paramName->add_option("BI", v.biId, "A BI id")->required();
    paramName->add_option("POS", v.number, "A zero-based position")->required()->check(kInt32);
}

void CommandParser::AddBi() {
    CLI::App* bi = Group("bi", "The BI channel (NuBiDataReportWrapper)");
    Values& v = values_;
    Verb(bi, "init", "Init: load both config files", [] {
        NuBiDataReportWrapper::GetInstance()->Init();
        return Done(nullptr);
    });
    CLI::App* report = Verb(
        bi, "report", "Report: send event ID with the argument values ARG...; true when sent",
        [&v] {
            const int id = Argument(v.number);
            const bool sent = NuBiDataReportWrapper::GetInstance()->Report(id, v.asWritten);
            return Done(sent, SentNote(sent, std::to_string(id)));
        },
        true);
    report->add_option("ID", v.number, "The BI id")->required()->check(kInt32);
    report->add_option("ARG", v.asWritten, "Argument values, each word as written");
}

void CommandParser::AddLog() {
    CLI::App* log = Group("log", "The log-message channel (ZerelDataReportWrapper)");
    Values& v = values_;
    Verb(log, "init", "Init: load both config files", [] {
        ZerelDataReportWrapper::Instance().Init();
        return Done(nullptr);
    });
    CLI::App* get =
        Verb(log, "get", "GetMsg: the LogInfo record for BI and its JSON parameters", [&v] {
            return Done(LogInfoJson(ZerelDataReportWrapper::Instance().GetMsg(v.biId, v.json)));
        });
    get->add_option("BI", v.biId, "A BI id")->required();
    get->add_option("JSON", v.json, "The parameters as a JSON object");

    CLI::App* send = Verb(
        log, "send", "GetMsg, then SendMsg on the filled record; true when sent",
        [this] { return LogSend(); }, true);
    send->add_option("BI", v.biId, "A BI id, taken as written")->required();
    send->add_option("--json-params", v.jsonParams, "The parameters as a JSON object")
        ->type_name("TEXT");
    Repeatable(send->add_option("--param", v.named, "A named parameter (repeatable)"))
        ->type_name("NAME=VALUE")
        ->check(kPair);
    Repeatable(send->add_option("--at", v.indexed, "A parameter by position (repeatable)"))
        ->type_name("POS=VALUE")
        ->check(kPositionPair);
    Repeatable(send->add_option("--file", v.files, "A file path (repeatable)"))->type_name("PATH");
    Repeatable(send->add_option("--extra-file", v.extraFiles, "An extra file path (repeatable)"))
        ->type_name("PATH");
    send->add_option("--app-version", v.appVersion, "The application version")->type_name("V");
    send->add_option("--timestamp", v.timestamp, "The time as YYYYMMDDhhmmss")
        ->type_name("T")
        ->each([&v](const std::string&) { v.timestampGiven = true; });
}

Outcome CommandParser::LogSend() {
    ZerelDataReportWrapper& channel = ZerelDataReportWrapper::Instance();
    LogInfo info = channel.GetMsg(values_.biId, values_.jsonParams);
    std::string name;
    std::string value;
    for (const std::string& pair : values_.named) {
        SplitPair(pair, name, value);
        info.namedParams.emplace_back(name, value);
    }
    for (const std::string& pair : values_.indexed) {
        SplitPair(pair, name, value);
        info.indexedParams[Argument(name)] = value;
    }
    info.filePaths = values_.files;
    info.extraFilePaths = values_.extraFiles;
    info.appVersion = values_.appVersion;
    if (values_.timestampGiven) info.timestamp = values_.timestamp;
    const bool sent = channel.SendMsg(info);
    return Done(sent, SentNote(sent, values_.biId));
}

void CommandParser::AddRouter() {
    CLI::App* router = Group("router", "The router's questions (BigdataReportRouter)");
    Values& v = values_;
    Verb(router, "init", "Init: load both config files", [] {
        BigdataReportRouter::Init();
        return Done(nullptr);
    });
    const auto bi = [&v](CLI::App* verb) { verb->add_option("BI", v.biId, "A BI id")->required(); };
    bi(Verb(
        router, "need-ovex", "NeedReportOvex: whether BI goes to Ovex",
        [&v] {
            return Done(BigdataReportRouter::NeedReportOvex(v.biId), NeedReportOvexReason(v.biId));
        },
        true));
    bi(Verb(
        router, "can-bi", "CanReportBI: whether BI may use the BI channel",
        [&v] {
            return Done(BigdataReportRouter::CanReportBI(v.biId), CanReportReason(v.biId, true));
        },
        true));
    bi(Verb(
        router, "can-ulsdk", "CanReportUlsdk: whether BI may use the Ulsdk channel",
        [&v] {
            return Done(BigdataReportRouter::CanReportUlsdk(v.biId),
                        CanReportReason(v.biId, false));
        },
        true));
}

void CommandParser::AddOthers() {
    Values& v = values_;
    Verb(&app_, "check",
         "Load both files through the library, then tell what is wrong or suspicious in them, "
         "with file and line; true when both load",
         [this, &v] { return runner_.Check(v.strict); })
        ->add_flag("--strict", v.strict, "Warnings count as failure: false, exit status 1");
    CLI::App* explain =
        Verb(&app_, "explain",
             "The router's answers for event ID with their reasons, and the record the BI channel "
             "would build from ARG... (sends nothing); NeedReportOvex",
             [this, &v] {
                 return Done(ExplainEvent(runner_.output_, Argument(v.number), v.asWritten),
                             "NeedReportOvex");
             });
    explain->add_option("ID", v.number, "The BI id")->required()->check(kInt32);
    explain->add_option("ARG", v.asWritten, "Argument values, each word as written");
    Verb(&app_, "help", "The help of a command, as COMMAND --help gives it", [this, &v] {
        return runner_.Help(v.helpWords);
    })->add_option("COMMAND", v.helpWords, "A command and its verb, such as: map ovex-id");
}

std::string CommandParser::Path() const {
    std::vector<std::string> names;
    for (const CLI::App* at : Chosen(app_)) names.push_back(at->get_name());
    return Joined(names);
}

std::vector<std::string> CommandParser::Prepare(std::vector<std::string> words, size_t start) {
    // A "--" that ends the tool's options: the command follows it.
    if (start < words.size() && words[start] == "--") {
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(start));
    }
    const auto is = [&words](size_t at, const char* word) {
        return at < words.size() && words[at] == word;
    };
    size_t at = 0;
    if (is(start, "bi") && is(start + 1, "report")) {
        at = start + 2;
    } else if (is(start, "explain")) {
        at = start + 1;
    } else if (is(start, "log") && is(start + 1, "send")) {
        return ValuesLast(words, start + 2, "send");
    } else {
        return words;
    }
    if (is(at, "--help") || is(at, "-h")) return words;
    if (is(at, "--")) words.erase(words.begin() + static_cast<std::ptrdiff_t>(at));
    if (at >= words.size()) return words;
    // The id goes to the parser as a positional value even when it starts with "-".
    std::vector<std::string> prepared(words.begin(),
                                      words.begin() + static_cast<std::ptrdiff_t>(at));
    prepared.push_back("--");
    prepared.push_back(words[at]);
    auto rest = words.begin() + static_cast<std::ptrdiff_t>(at) + 1;
    if (rest != words.end() && *rest == "--") ++rest;
    values_.asWritten.assign(rest, words.end());
    return prepared;
}

// The verb's options (with their values) first, then "--" and every other word: those are the
// verb's positional values, whatever they look like.
std::vector<std::string> CommandParser::ValuesLast(const std::vector<std::string>& words, size_t at,
                                                   const std::string& verb) const {
    const CLI::App* command = app_.get_subcommand("log")->get_subcommand(verb);
    std::vector<std::string> prepared(words.begin(),
                                      words.begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<std::string> values;
    bool onlyValues = false;
    for (size_t i = at; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool looksLikeOption = !onlyValues && word.size() > 1 && word[0] == '-';
        const CLI::Option* option =
            looksLikeOption ? command->get_option_no_throw(word.substr(0, word.find('=')))
                            : nullptr;
        if (option == nullptr) {
            if (!onlyValues && word == "--") {
                onlyValues = true;
            } else {
                values.push_back(word);
            }
            continue;
        }
        prepared.push_back(word);
        if (option->get_items_expected_max() == 0 || word.find('=') != std::string::npos) continue;
        // Without its value the option is the error; a "--" after it would be taken as one.
        if (i + 1 == words.size()) return prepared;
        prepared.push_back(words[++i]);
    }
    if (!values.empty()) prepared.push_back("--");
    prepared.insert(prepared.end(), values.begin(), values.end());
    return prepared;
}

std::string CommandParser::Usage(const CLI::App* at) const {
    // The tool's own usage, also for a line of run mode, whose parser lacks the tool's options.
    if (at == &app_) return "Usage: bigdata-host [OPTIONS] COMMAND";
    std::vector<std::string> names;
    for (const CLI::App* up = at; up != nullptr && up != &app_; up = up->get_parent()) {
        names.insert(names.begin(), up->get_name());
    }
    const auto format = std::dynamic_pointer_cast<HelpFormatter>(app_.get_formatter());
    const std::string arguments = format == nullptr ? std::string() : format->Arguments(at);
    std::string usage = "Usage: bigdata-host";
    for (const std::string& word : {Joined(names), arguments}) {
        if (!word.empty()) usage += " " + word;
    }
    return usage;
}

Outcome CommandParser::UsageError(std::string message, const CLI::App* at) const {
    return Fail(std::move(message), kUsageError, {Usage(at), kMoreHelp});
}

Outcome CommandParser::Leftovers() const {
    std::vector<std::string> names;
    const std::vector<const CLI::App*> chain = Chosen(app_);
    for (size_t level = 0; level <= chain.size(); ++level) {
        const CLI::App* at = level == 0 ? &app_ : chain[level - 1];
        if (level > 0) names.push_back(at->get_name());
        std::vector<std::string> rest = at->remaining();
        // Words after a "--" are values, whatever they look like.
        const auto values = std::find(rest.begin(), rest.end(), "--");
        const auto option = std::find_if(rest.begin(), values, [](const std::string& word) {
            return word.size() > 1 && word[0] == '-';
        });
        const bool unknownOption = option != values;
        const std::string word = unknownOption ? *option : std::string();
        rest.erase(std::remove(rest.begin(), rest.end(), "--"), rest.end());
        if (rest.empty()) continue;
        const std::string path = Joined(names);
        const std::string prefix = path.empty() ? std::string() : path + ": ";
        std::string message;
        if (unknownOption) {
            const std::string name = word.substr(0, word.find('='));
            message = prefix + "unknown option " + word;
            if (runner_.IsToolOption(name)) {
                message += "; the tool's own options go before the command, as in: bigdata-host " +
                           name + " ... " + (runner_.runMode_ ? "run" : path);
            }
        } else if (!at->get_subcommands({}).empty()) {
            message =
                "unknown command: " + Joined(names) + (names.empty() ? "" : " ") + Joined(rest);
        } else {
            message = prefix + "unexpected argument " + Joined(rest);
        }
        return UsageError(message, at);
    }
    return Outcome();
}

Outcome CommandParser::Failure(const CLI::Error& error) const {
    if (dynamic_cast<const CLI::CallForHelp*>(&error) != nullptr ||
        dynamic_cast<const CLI::CallForAllHelp*>(&error) != nullptr) {
        Outcome leftovers = Leftovers();  // help of an unknown command is an error
        return leftovers.ok ? Show(app_.help()) : leftovers;
    }
    if (dynamic_cast<const CLI::CallForVersion*>(&error) != nullptr) return Show(error.what());
    // "map ovex-id -x": the unknown option tells more than the value it left missing.
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        Outcome leftovers = Leftovers();
        if (!leftovers.ok) return leftovers;
    }
    const std::string message = OwnWording(error);
    // Errors of the tool's own options name the option first; those of a command, the command.
    const std::vector<const CLI::App*> chain = Chosen(app_);
    const bool ownOption = runner_.IsToolOption(message.substr(0, message.find(':')));
    const CLI::App* at = chain.empty() || ownOption ? &app_ : chain.back();
    return UsageError((at == &app_ ? std::string() : Path() + ": ") + message, at);
}

std::vector<std::string> CommandParser::NotLoadedHints(const std::string& first) const {
    const std::string what = first == "map load"         ? "the report map is"
                             : first == "catalogue load" ? "the event catalogue is"
                                                         : "the report map and the event "
                                                           "catalogue are";
    std::string options;
    for (const std::string& word : runner_.invocationOptions_) options += ShellQuoted(word) + " ";
    std::string command;
    std::string line;
    for (const std::string& word : runner_.invocationCommand_) {
        command += (command.empty() ? "" : " ") + ShellQuoted(word);
        line += (line.empty() ? "" : " ") + RunQuoted(word);
    }
    if (line.empty()) command = line = Path() + " ...";
    const std::string started = "bigdata-host --init " + options + command;
    return {"hint: " + what +
                " not loaded: each bigdata-host command starts with nothing loaded, so this "
                "answer comes from empty tables",
            "hint: --init loads both files first as a host's start-up does, as in: " + started,
            "hint: or give `" + first + "` first in run mode, as in: printf " +
                ShellQuoted("%s\\n") + " " + ShellQuoted(first) + " " + ShellQuoted(line) +
                " | bigdata-host " + options + "run"};
}

Outcome CommandParser::Run() {
    Outcome outcome = Leftovers();
    if (!outcome.ok) return outcome;
    const std::vector<const CLI::App*> chain = Chosen(app_);
    const CLI::App* leaf = chain.empty() ? &app_ : chain.back();
    const auto action = actions_.find(leaf);
    // No command at all: an error, with what there is to choose from.
    if (chain.empty()) {
        outcome = Fail("missing COMMAND", kUsageError, Lines(app_.help()));
        return outcome;
    }
    // A group without its verb: what there is to choose from.
    if (action == actions_.end()) return Show(app_.help());
    outcome = Guarded(action->second);
    const auto load = loadFirst_.find(leaf);
    if (load != loadFirst_.end() && !runner_.runMode_ && !runner_.startedUp_) {
        for (std::string& hint : NotLoadedHints(load->second)) {
            outcome.hints.push_back(std::move(hint));
        }
    }
    return outcome;
}

CommandRunner::CommandRunner(Output& output) : output_(output) {}

void CommandRunner::SetInvocation(std::vector<std::string> options,
                                  std::vector<std::string> command) {
    invocationOptions_ = std::move(options);
    invocationCommand_ = std::move(command);
}

void CommandRunner::SetToolOptions(std::vector<std::string> names, ToolHelp help) {
    toolOptions_ = std::move(names);
    toolHelp_ = std::move(help);
}

bool CommandRunner::IsToolOption(const std::string& word) const {
    return std::find(toolOptions_.begin(), toolOptions_.end(), word) != toolOptions_.end();
}

Outcome CommandRunner::Run(const std::vector<std::string>& words) {
    if (!words.empty() && words[0] == "run") return Fail("run cannot be nested", kFailed);
    return Guarded([&]() {
        CLI::App app("Calls the BigdataOvexWrapper library as a host application would.",
                     "bigdata-host");
        CommandParser parser(*this, app);
        const std::vector<std::string> prepared = parser.Prepare(words, 0);
        try {
            // CLI11 takes the arguments last first.
            app.parse(std::vector<std::string>(prepared.rbegin(), prepared.rend()));
        } catch (const CLI::ParseError& e) {
            return parser.Failure(e);
        }
        return parser.Run();
    });
}

Outcome CommandRunner::Help(const std::vector<std::string>& words) {
    const std::string tool = toolHelp_ ? toolHelp_(words) : std::string();
    if (!tool.empty()) return Show(tool);
    std::vector<std::string> asked = words;
    asked.push_back("--help");
    return Run(asked);
}

Outcome CommandRunner::StartUp() {
    Outcome outcome = Guarded([] {
        NuBiDataReportWrapper::GetInstance()->Init();
        ZerelDataReportWrapper::Instance().Init();
        return Done(nullptr);
    });
    startedUp_ = outcome.ok;
    return outcome;
}

Outcome CommandRunner::Check(bool strict) {
    const std::string mapPath = configRoot_ + "/" + kBigdataMapPath;
    const std::string cataloguePath = configRoot_ + "/" + kBigdataEventIdPath;
    // The library's own reading first, so its log lines come before the findings. A file that
    // the library runs out of memory reading is too large for memory, whatever the checker's own
    // reading finds.
    std::vector<Finding> tooLarge;
    const auto load = [&tooLarge](const std::string& file, const char* what, const auto& read) {
        try {
            return read();
        } catch (const std::bad_alloc&) {
            tooLarge.push_back({file, 0, "error",
                                std::string(what) +
                                    " is too large for memory: the library ran out of memory "
                                    "reading it"});
            return false;
        }
    };
    const bool mapLoaded = load(mapPath, "the report map",
                                [] { return BigdataMapUtil::GetInstance().ReloadBigdataMap(); });
    const bool catalogueLoaded = load(cataloguePath, "the event catalogue", [] {
        return NuServerEventClassFactory::GetInstance().Load();
    });
    ConfigChecker checker(mapPath, cataloguePath);
    bool anyError = false;
    bool anyWarning = false;
    std::vector<Finding> findings = checker.Run();
    for (const Finding& finding : tooLarge) {
        const bool told = std::any_of(findings.begin(), findings.end(), [&](const Finding& each) {
            return each.file == finding.file &&
                   each.message.find("too large for memory") != std::string::npos;
        });
        if (!told) findings.insert(findings.begin(), finding);
    }
    for (const Finding& finding : findings) {
        anyError = anyError || finding.severity == "error";
        anyWarning = anyWarning || finding.severity == "warning";
        output_.Finding(finding.file, finding.line, finding.severity, finding.message);
    }
    if (findings.empty() && !output_.IsJson()) output_.Explain("no findings in " + configRoot_);
    const bool sound = mapLoaded && catalogueLoaded && !anyError && !(strict && anyWarning);
    Outcome outcome = Done(sound);
    std::error_code ignored;
    const std::filesystem::path config = std::filesystem::path(configRoot_) / "config";
    if (!std::filesystem::exists(mapPath, ignored) &&
        !std::filesystem::exists(cataloguePath, ignored)) {
        outcome.hints = {"hint: no config file in " + config.string() +
                         "; --config-root DIR reads DIR/config/ instead, as in: bigdata-host "
                         "--config-root DIR check"};
    }
    outcome.failed = !sound;
    outcome.status = outcome.failed ? kFailed : 0;
    return outcome;
}
