// bigdata-host: calls the library's exported operations from the command line, as a host
// application would, and shows what reaches the logger and the event service.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "FileUtilControl.h"
#include "GetEventParamName.h"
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
    "One command runs in a process of its own, which starts with nothing loaded; `run` reads one "
    "command per line, all in one process. The tool's options go before the command. "
    "COMMAND --help (or help COMMAND) tells more.";

// Commands one per line until the end of `in`; errors do not end the run. True when any command
// gave an error, or a check found one.
bool RunLines(CommandRunner& runner, Output& output, std::istream& in) {
    bool anyFailed = false;
    std::string line;
    while (std::getline(in, line)) {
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
            output.Error(error);
            anyFailed = true;
            continue;
        }
        const Outcome outcome = runner.Run(words);
        Print(output, outcome);
        anyFailed = anyFailed || !outcome.ok || outcome.failed;
    }
    return anyFailed;
}

// Where the command starts in argv: after the tool's options and their values.
int CommandStart(const CLI::App& app, int argc, char** argv) {
    int at = 1;
    while (at < argc) {
        const std::string word = argv[at];
        if (word.size() < 2 || word[0] != '-') break;
        const CLI::Option* option = app.get_option_no_throw(word.substr(0, word.find('=')));
        const bool takesValue = option != nullptr && option->get_type_size() != 0;
        at += takesValue && word.find('=') == std::string::npos ? 2 : 1;
    }
    return at < argc ? at : argc;
}

bool Asked(int argc, char** argv, const std::string& option) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == option) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Output output(std::cout, std::cerr, Asked(argc, argv, "--json"));
    CommandRunner runner(output);

    CLI::App app(kDescription, "bigdata-host");
    std::string configRoot;
    std::vector<std::string> plugins;
    std::vector<std::string> properties;
    bool json = false;
    bool quiet = false;
    app.add_option("--config-root", configRoot,
                   "Read DIR/config/bigdata_map.xml and DIR/config/bigdata_event_id.xml instead "
                   "of the files beside the library")
        ->type_name("DIR");
    Repeatable(app.add_option("--plugin", plugins, "A plugin the product carries (repeatable)"))
        ->type_name("NAME");
    Repeatable(app.add_option("--property", properties, "A property of the product (repeatable)"))
        ->type_name("NAME=VALUE")
        ->check(NamePairValidator());
    app.add_flag("--json", json, "One JSON object per line, all on standard output");
    app.add_flag("--quiet", quiet, "No log lines of the library");
    app.set_version_flag("-V,--version", "bigdata-host " BIGDATA_HOST_VERSION);

    CommandParser parser(runner, app);
    std::string file = "-";
    bool strict = false;
    CLI::App* run = app.add_subcommand(
        "run", "One command per line from FILE, or from standard input when FILE is - or omitted");
    run->group("Commands");
    run->allow_extras();
    run->add_option("FILE", file, "A file of commands, one per line");
    run->add_flag("--strict", strict,
                  "Exit 1 at the end when any command gave an error or a check failed");
    app.footer(kFooter);

    std::vector<std::string> toolOptions;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) toolOptions.push_back("--" + name);
        for (const std::string& name : option->get_snames()) toolOptions.push_back("-" + name);
    }
    // The help of the tool itself, never that of the command being parsed.
    runner.SetToolOptions(toolOptions, [&app, run](const std::vector<std::string>& words) {
        const auto format = app.get_formatter();
        const auto mode = CLI::AppFormatMode::Normal;
        if (words.empty()) return format->make_help(&app, "bigdata-host", mode);
        if (words.size() == 1 && words[0] == "run") {
            return format->make_help(run, "bigdata-host run", mode);
        }
        return std::string();
    });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return Print(output, parser.Failure(e));
    }

    output.Configure(json, quiet);
    for (const std::string& property : properties) {
        const auto equals = property.find('=');
        prodfit::SetProperty(property.substr(0, equals), property.substr(equals + 1));
    }
    prodfit::SetPlugins(plugins);
    while (configRoot.size() > 1 && configRoot.back() == '/') configRoot.pop_back();
    // The checker reads the same files as the library: beside the library unless a root is set.
    const std::string root = configRoot.empty() ? LibraryFolder() : configRoot;
    ktfileutil::SetConfigRoot(root);
    runner.SetConfigRoot(root);

    loglet::SetLineSink([&output](int level, const std::wstring& line) {
        output.Log(level, loglet::ToUtf8(line));
    });
    zerel::SetReportSink([&output](const Zerel& record) { output.Event(record); });

    int status = 0;
    if (run->parsed()) {
        const Outcome leftovers = parser.Leftovers();
        runner.StartRunMode();
        std::ifstream input;
        if (!leftovers.ok) {
            status = Print(output, leftovers);
        } else if (file != "-" && !(input.open(file), input)) {
            status = Print(output, Failure("cannot read " + file,
                                           static_cast<int>(CLI::ExitCodes::FileError)));
        } else {
            const bool anyFailed = RunLines(runner, output, file == "-" ? std::cin : input);
            status = strict && anyFailed ? 1 : 0;
        }
    } else {
        const int start = CommandStart(app, argc, argv);
        runner.SetInvocation(std::vector<std::string>(argv + 1, argv + start),
                             std::vector<std::string>(argv + start, argv + argc));
        status = Print(output, parser.Run());
    }
    // The sinks refer to `output`; nothing may reach them once it is gone.
    loglet::SetLineSink(nullptr);
    zerel::SetReportSink(nullptr);
    return status;
}
