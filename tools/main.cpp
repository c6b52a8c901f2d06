// bigdata-host: calls the library's exported operations from the command line, as a host
// application would, and shows what reaches the logger and the event service.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <string>
#include <vector>

#include "Arguments.h"
#include "CommandParser.h"
#include "CommandRunner.h"
#include "FileUtilControl.h"
#include "GetEventParamName.h"
#include "LineReader.h"
#include "LogletControl.h"
#include "Output.h"
#include "ProdfitControl.h"
#include "Words.h"
#include "ZerelControl.h"

namespace {

// The library's code is linked into this program. By default it reads the config folder where
// the installed library would: in the library folder of the installation when the library lies
// there, else beside this program (the build tree, a Windows folder).
std::string LibraryFolder() {
    const std::string own =
        ktfileutil::ModuleFolder(reinterpret_cast<const void*>(&GetEventParamName));
    const std::filesystem::path installed =
        std::filesystem::path(own) / BIGDATA_TOOL_LIBRARY_FOLDER;
    std::error_code error;
    if (std::filesystem::exists(installed / BIGDATA_TOOL_LIBRARY_FILE, error)) {
        std::filesystem::path folder = installed.lexically_normal();
        if (!folder.has_filename()) folder = folder.parent_path();  // "bin/." became "bin/"
        return folder.string();
    }
    return own;
}

constexpr char kDescription[] =
    "Calls the BigdataOvexWrapper library as a host application would, and prints every line "
    "the library logs and every record that reaches the event service.";

constexpr char kFooter[] =
    "One command runs in a process of its own, which starts with nothing loaded unless --init "
    "loads both files first; `run` reads one command per line, all in one process. The tool's "
    "options go before the command. COMMAND --help (or help COMMAND) tells more, and the manual "
    "page bigdata-host(1) tells all.";

constexpr int kFileError = static_cast<int>(CLI::ExitCodes::FileError);

// The tool's own options, before the command, and those of `run`.
struct ToolOptions {
    std::string configRoot;
    std::vector<std::string> plugins;
    std::vector<std::string> properties;
    bool json = false;
    bool quiet = false;
    bool init = false;
    std::string file = "-";
    bool strict = false;
    CLI::App* run = nullptr;
};

void AddToolOptions(CLI::App& app, ToolOptions& options) {
    app.option_defaults()->disable_flag_override();  // --quiet=no is an error, not a false
    app.add_option("--config-root", options.configRoot,
                   "Read DIR/config/bigdata_map.xml and DIR/config/bigdata_event_id.xml instead "
                   "of the files beside the library")
        ->type_name("DIR");
    Repeatable(
        app.add_option("--plugin", options.plugins, "A plugin the product carries (repeatable)"))
        ->type_name("NAME");
    Repeatable(
        app.add_option("--property", options.properties, "A property of the product (repeatable)"))
        ->type_name("NAME=VALUE")
        ->check(NamePairValidator());
    app.add_flag("--init", options.init,
                 "Before the command, what a host's start-up does: NuBiDataReportWrapper::Init "
                 "and ZerelDataReportWrapper::Init, which load both files once");
    app.add_flag("--json", options.json, "One JSON object per line, all on standard output");
    app.add_flag("--quiet", options.quiet, "No log lines of the library");
    app.set_version_flag("-V,--version", "bigdata-host " BIGDATA_HOST_VERSION);
}

CLI::App* AddRun(CLI::App& app, ToolOptions& options) {
    CLI::App* run = app.add_subcommand(
        "run", "One command per line from FILE, or from standard input when FILE is - or omitted");
    run->group("Commands");
    run->allow_extras();
    run->add_option("FILE", options.file, "A file of commands, one per line");
    run->add_flag("--strict", options.strict,
                  "Exit 1 at the end when any command gave an error or a check failed");
    return run;
}

// The names of the tool's options, and the tool's help, for the commands to tell.
void ShareToolHelp(CommandRunner& runner, CLI::App& app, CLI::App* run) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
    // The help of the tool itself, never that of the command being parsed.
    runner.SetToolOptions(names, [&app, run](const std::vector<std::string>& words) {
        const auto format = app.get_formatter();
        const auto mode = CLI::AppFormatMode::Normal;
        if (words.empty()) return format->make_help(&app, "bigdata-host", mode);
        if (words.size() == 1 && words[0] == "run") {
            return format->make_help(run, "bigdata-host run", mode);
        }
        return std::string();
    });
}

// Where the command starts in `words`: after the tool's options and their values, at a "--"
// that ends them.
size_t CommandStart(const CLI::App& app, const std::vector<std::string>& words) {
    size_t at = 0;
    while (at < words.size()) {
        const std::string& word = words[at];
        if (word.size() < 2 || word[0] != '-' || word == "--") break;
        const CLI::Option* option = app.get_option_no_throw(word.substr(0, word.find('=')));
        const bool takesValue = option != nullptr && option->get_items_expected_max() > 0;
        at += takesValue && word.find('=') == std::string::npos ? 2 : 1;
    }
    return at < words.size() ? at : words.size();
}

bool Asked(const std::vector<std::string>& words, const std::string& option) {
    return std::find(words.begin(), words.end(), option) != words.end();
}

// The product's settings and the config folder as the options give them.
void Apply(ToolOptions& options, CommandRunner& runner) {
    for (const std::string& property : options.properties) {
        const auto equals = property.find('=');
        prodfit::SetProperty(property.substr(0, equals), property.substr(equals + 1));
    }
    prodfit::SetPlugins(options.plugins);
    std::string& configRoot = options.configRoot;
    while (configRoot.size() > 1 && configRoot.back() == '/') configRoot.pop_back();
    // The checker reads the same files as the library: beside the library unless a root is set.
    const std::string root = configRoot.empty() ? LibraryFolder() : configRoot;
    ktfileutil::SetConfigRoot(root);
    runner.SetConfigRoot(root);
}

// Commands one per line until the real end of `in`; errors do not end the run. Whether any
// command gave an error or a check failed goes to `anyFailed`; false when the input could not
// be read, with the reason in `reason`.
bool RunLines(CommandRunner& runner, Output& output, std::istream& in, bool& anyFailed,
              std::string& reason) {
    LineReader reader(in);
    std::string line;
    for (LineReader::Read read; (read = reader.Next(line)) != LineReader::Read::kEnd;) {
        if (read == LineReader::Read::kError) {
            reason = reader.Reason();
            return false;
        }
        // Errors name the line they come from.
        const std::string at = "line " + std::to_string(reader.LineNumber()) + ": ";
        if (read == LineReader::Read::kTooLong) {
            output.Error(at + "out of memory");
            anyFailed = true;
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t\r");
        // Not commands; a person's transcript keeps them, to tell what the commands are for.
        if (first == std::string::npos || line[first] == '#') {
            output.Comment(first == std::string::npos ? std::string() : line.substr(first));
            continue;
        }
        output.Command(line.substr(first));
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(line, words, error)) {
            output.Error(at + error);
            anyFailed = true;
            continue;
        }
        Outcome outcome = runner.Run(words);
        if (!outcome.ok) outcome.error = at + outcome.error;
        Print(output, outcome);
        anyFailed = anyFailed || !outcome.ok || outcome.failed;
    }
    return true;
}

int RunMode(CommandRunner& runner, Output& output, const ToolOptions& options) {
    runner.StartRunMode();
    const bool fromStandardInput = options.file == "-";
    const std::string name = fromStandardInput ? "standard input" : options.file;
    std::ifstream file;
    if (!fromStandardInput) {
        errno = 0;
        file.open(options.file, std::ios::binary);
        if (!file) {
            const std::string reason = errno != 0 ? std::strerror(errno) : "cannot open it";
            return Print(output, Fail("cannot read " + name + ": " + reason, kFileError));
        }
    }
    bool anyFailed = false;
    std::string reason;
    if (!RunLines(runner, output, fromStandardInput ? std::cin : file, anyFailed, reason)) {
        return Print(output, Fail("cannot read " + name + ": " + reason, kFileError));
    }
    return options.strict && anyFailed ? kFailed : 0;
}

// The command of one-command mode, or the lines of `run`, once the words have been parsed.
int Execute(CommandRunner& runner, CommandParser& parser, Output& output,
            const ToolOptions& options, const std::vector<std::string>& words, size_t start) {
    const bool runs = options.run->parsed();
    const Outcome leftovers = parser.Leftovers();
    if (!leftovers.ok) return Print(output, leftovers);
    if (options.init) {
        const Outcome started = runner.StartUp();
        if (!started.ok) return Print(output, started);
    }
    if (runs) return RunMode(runner, output, options);
    runner.SetInvocation(std::vector<std::string>(words.begin(), words.begin() + start),
                         std::vector<std::string>(words.begin() + start, words.end()));
    return Print(output, parser.Run());
}

}  // namespace

int main(int argc, char** argv) {
    // Standard input through a buffer of its own: quick to read, and a read error shows.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    Output output(std::cout, std::cerr, false);
    CommandRunner runner(output);

    CLI::App app(kDescription, "bigdata-host");
    ToolOptions options;
    AddToolOptions(app, options);
    CommandParser parser(runner, app);
    options.run = AddRun(app, options);
    app.footer(kFooter);
    ShareToolHelp(runner, app, options.run);

    const size_t start = CommandStart(app, words);
    // Until the words are parsed: JSON when the tool's options ask for it.
    const std::vector<std::string> toolWords(words.begin(), words.begin() + start);
    output.Configure(Asked(toolWords, "--json"), false);
    const std::vector<std::string> prepared = parser.Prepare(words, start);
    try {
        // CLI11 takes the arguments last first.
        app.parse(std::vector<std::string>(prepared.rbegin(), prepared.rend()));
    } catch (const CLI::ParseError& e) {
        return Print(output, parser.Failure(e));
    }
    output.Configure(options.json, options.quiet);
    Apply(options, runner);
    loglet::SetLineSink([&output](int level, const std::wstring& line) {
        output.Log(level, loglet::ToUtf8(line));
    });
    zerel::SetReportSink([&output](const Zerel& record) { output.Event(record); });
    const int status = Execute(runner, parser, output, options, words, start);
    // The sinks refer to `output`; nothing may reach them once it is gone.
    loglet::SetLineSink(nullptr);
    zerel::SetReportSink(nullptr);
    return status;
}
