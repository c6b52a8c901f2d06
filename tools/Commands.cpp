// The command tree: the tool's commands and verbs, the values each binds and the library call it
// makes.
#include <CLI/CLI.hpp>
#include <utility>

#include "Arguments.h"
#include "BigdataMapUtil.h"
#include "BigdataReportRouter.h"
#include "CommandParser.h"
#include "CommandRunner.h"
#include "Explain.h"
#include "GetEventParamName.h"
#include "Help.h"
#include "NuBiDataReportWrapper.h"
#include "NuServerEventClassFactory.h"
#include "RecordJson.h"
#include "ZerelDataReportWrapper.h"

namespace {

BigdataMapUtil& Map() { return BigdataMapUtil::GetInstance(); }

// Why a channel sent event `biId` or not.
std::string SentNote(bool sent, const std::string& biId) {
    // The channel tells only whether it sent, so the Ovex id in the note is looked up in the map
    // afterwards.
    if (sent) return "sent as Ovex event " + std::to_string(Map().OvexIdFromBI(biId));
    return "not sent: the report map does not list " + biId;
}

}  // namespace

// The order matters: a CLI11 subcommand copies its parent's settings at the moment it is added, so
// everything set on app_ here has to come before the first Add call. The Add methods then fill
// actions_ and loadFirst_ through Verb().
CommandParser::CommandParser(CommandRunner& runner, CLI::App& app) : runner_(runner), app_(app) {
    // Subcommands take the formatter of their parent when added.
    app_.formatter(std::make_shared<HelpFormatter>(HelpWidth()));
    // Option defaults are among the copied settings, which is how this reaches the --strict flag
    // that AddOthers() puts on a subcommand.
    app_.option_defaults()->disable_flag_override();  // --strict=no is an error, not a false
    app_.get_formatter()->label("SUBCOMMAND", "COMMAND");
    // Unknown words do not make app.parse() throw; they stay behind as extras for Leftovers() to
    // turn into an error.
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
    // Zero verbs are allowed, so "map" alone parses and Run() can answer with the group's help;
    // the upper limit of one makes a second verb name an ordinary word.
    group->require_subcommand(0, 1);
    return group;
}

CLI::App* CommandParser::Verb(CLI::App* group, const std::string& name,
                              const std::string& description, std::function<Outcome()> action,
                              bool lookup) {
    CLI::App* verb = group->add_subcommand(name, description);
    // A command without verbs, such as check, is added straight to app_ and so is listed beside
    // the groups in the help.
    verb->group(group == &app_ ? "Commands" : "Verbs");
    verb->allow_extras();
    // Nothing runs during parsing. The action is stored under the subcommand's address and reads
    // the bound values when it is called after the parse.
    actions_[verb] = std::move(action);
    if (lookup) {
        const std::string& groupName = group->get_name();
        // Gives "map load" for "map ovex-id" but "bi init" for "bi report", as only map and
        // catalogue have a load verb. The text starts with the group's name, so lookup is for
        // verbs inside a group, not for commands added to app_ itself.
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
    // The actions outlive this method, yet capturing v by reference holds: it refers to the member
    // values_, which lives as long as the actions_ that store them.
    Values& v = values_;
    // The verbs all bind the same v.biId. They cannot disturb each other, because one parse
    // selects a single verb and the parser serves a single command.
    const auto bi = [&v](CLI::App* verb) { verb->add_option("BI", v.biId, "A BI id")->required(); };
    const auto ovex = [&v](CLI::App* verb) {
        // The validator runs during the parse, so a word that is no 32-bit integer ends there as a
        // parse error and Argument() in the action converts only words that passed.
        verb->add_option("OVEX", v.number, "An Ovex id")->required()->check(Int32Validator());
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
    paramName->add_option("POS", v.number, "A zero-based position")
        ->required()
        ->check(Int32Validator());
}

void CommandParser::AddBi() {
    CLI::App* bi = Group("bi", "The BI channel (NuBiDataReportWrapper)");
    Values& v = values_;
    Verb(bi, "init", "Init: load both config files", [] {
        // The result is null whenever Init returns, so this command does not tell whether the
        // files could be read.
        NuBiDataReportWrapper::GetInstance()->Init();
        return Done(nullptr);
    });
    CLI::App* report = Verb(
        bi, "report", "Report: send event ID with the argument values ARG...; true when sent",
        [&v] {
            // Converted once, so that the number sent and the number named in the note are the
            // same even if the word was spelled in another way.
            const int id = Argument(v.number);
            const bool sent = NuBiDataReportWrapper::GetInstance()->Report(id, v.asWritten);
            return Done(sent, SentNote(sent, std::to_string(id)));
        },
        true);
    report->add_option("ID", v.number, "The BI id")->required()->check(Int32Validator());
    // Bound to the list that Prepare() fills with the words after the id; a value such as "--x" is
    // therefore kept as an argument and not read as an option. The entry here also gives ARG its
    // place in the help.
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
        ->check(NamePairValidator());
    Repeatable(send->add_option("--at", v.indexed, "A parameter by position (repeatable)"))
        ->type_name("POS=VALUE")
        ->check(PositionPairValidator());
    Repeatable(send->add_option("--file", v.files, "A file path (repeatable)"))->type_name("PATH");
    Repeatable(send->add_option("--extra-file", v.extraFiles, "An extra file path (repeatable)"))
        ->type_name("PATH");
    send->add_option("--app-version", v.appVersion, "The application version")->type_name("V");
    send->add_option("--timestamp", v.timestamp, "The time as YYYYMMDDhhmmss")
        ->type_name("T")
        ->each([&v](const std::string&) { v.timestampGiven = true; });
}

// Builds the record in layers: GetMsg() fills it from the BI id and the JSON text, then the
// options are laid over it, and SendMsg() gets the finished record. An option handled after
// SendMsg() would have no effect on what is sent.
Outcome CommandParser::LogSend() {
    ZerelDataReportWrapper& channel = ZerelDataReportWrapper::Instance();
    LogInfo info = channel.GetMsg(values_.biId, values_.jsonParams);
    std::string name;
    std::string value;
    for (const std::string& pair : values_.named) {
        SplitPair(pair, name, value);
        // Appended after whatever GetMsg() put there and not merged by name: "--param a=1 --param
        // a=2" leaves both pairs, in that order.
        info.namedParams.emplace_back(name, value);
    }
    for (const std::string& pair : values_.indexed) {
        SplitPair(pair, name, value);
        // Assigned by position, so a later value replaces an earlier one: "--at 0=a --at 0=b"
        // leaves "b" at 0, and a value that GetMsg() set at 0 is replaced as well.
        // PositionPairValidator has already seen the pair during the parse.
        info.indexedParams[Argument(name)] = value;
    }
    // These three are replaced outright, even by empty values when the options were not given.
    info.filePaths = values_.files;
    info.extraFilePaths = values_.extraFiles;
    info.appVersion = values_.appVersion;
    // Without the option the timestamp that GetMsg() left in the record stays.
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
            // The second argument is the note beside the result: the reason is worked out
            // separately from the router's answer and does not change it.
            return Done(BigdataReportRouter::NeedReportOvex(v.biId), NeedReportOvexReason(v.biId));
        },
        true));
    bi(Verb(
        router, "can-bi", "CanReportBI: whether BI may use the BI channel",
        [&v] {
            // The flag tells CanReportReason() which channel is asked about: true for BI, false
            // for Ulsdk. It has to match the router call beside it.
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
                 // ExplainEvent() prints its account through the runner's output and returns the
                 // value that becomes the command's result; the note names the question which that
                 // value answers.
                 return Done(ExplainEvent(runner_.output_, Argument(v.number), v.asWritten),
                             "NeedReportOvex");
             });
    explain->add_option("ID", v.number, "The BI id")->required()->check(Int32Validator());
    explain->add_option("ARG", v.asWritten, "Argument values, each word as written");
    Verb(&app_, "help", "The help of a command, as COMMAND --help gives it", [this, &v] {
        // Help() may parse again, but with another App and parser that have their own Values, so
        // the helpWords passed by reference stay unchanged meanwhile. COMMAND is not required: a
        // bare "help" passes an empty list.
        return runner_.Help(v.helpWords);
    })->add_option("COMMAND", v.helpWords, "A command and its verb, such as: map ovex-id");
}
