/*
 * Takes a command's words through a CLI::App and CommandParser built for that one call, and turns
 * whatever comes out, a parse error included, into an Outcome. Help() goes back through Run() with
 * "--help" added when the tool's own help has no answer. Check() lets the library load both files,
 * then has ConfigChecker read them again, prints the findings through output_ and sums them up as
 * one true or false. The setters only store what these commands and CommandParser read later.
 */
#include "CommandRunner.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <new>
#include <utility>

#include "BigdataEventIdPath.h"
#include "BigdataMapPath.h"
#include "BigdataMapUtil.h"
#include "CommandParser.h"
#include "ConfigChecker.h"
#include "NuBiDataReportWrapper.h"
#include "NuServerEventClassFactory.h"
#include "ZerelDataReportWrapper.h"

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
    // Guarded() covers the building of the command tree as well as the command, so an exception
    // from either ends as this command's outcome.
    return Guarded([&]() {
        CLI::App app("Calls the BigdataOvexWrapper library as a host application would.",
                     "bigdata-host");
        // Declared after app because it keeps a reference to it: the parser is destroyed first. A
        // new pair for each call also means that no value bound by one command is seen by the
        // next.
        CommandParser parser(*this, app);
        const std::vector<std::string> prepared = parser.Prepare(words, 0);
        try {
            // CLI11 takes the arguments last first.
            app.parse(std::vector<std::string>(prepared.rbegin(), prepared.rend()));
        } catch (const CLI::ParseError& e) {
            // Help arrives here too, since CLI11 reports --help by throwing a ParseError of its
            // own.
            return parser.Failure(e);
        }
        return parser.Run();
    });
}

Outcome CommandRunner::Help(const std::vector<std::string>& words) {
    // The tool's help may never have been set, and calling an empty std::function throws.
    const std::string tool = toolHelp_ ? toolHelp_(words) : std::string();
    if (!tool.empty()) return Show(tool);
    // The words "map ovex-id" become "map ovex-id --help"; no words at all become "--help", the
    // help of the whole tool.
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
        // The checker may have run out of memory on the same file and said so in its own words;
        // one such finding for a file is enough.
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
    // With both files loaded and one warning found, the result is true without strict and false
    // with it; an error makes it false either way.
    const bool sound = mapLoaded && catalogueLoaded && !anyError && !(strict && anyWarning);
    Outcome outcome = Done(sound);
    std::error_code ignored;
    const std::filesystem::path config = std::filesystem::path(configRoot_) / "config";
    // The overloads with an error code return false instead of throwing, so a folder that cannot
    // be searched counts as holding no file. One file present is enough to leave the hint out.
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
