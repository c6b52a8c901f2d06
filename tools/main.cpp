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

constexpr int kCannotRun = 2;

// One command; its output ends with exactly one result or error line.
int RunOne(CommandRunner& runner, Output& output, const std::vector<std::string>& words) {
    const Outcome outcome = runner.Run(words);
    if (!outcome.ok) {
        output.Error(outcome.error);
        return kCannotRun;
    }
    output.Result(outcome.result);
    return outcome.failed ? 1 : 0;
}

// Commands one per line until the end of `in`; errors do not end the run.
void RunLines(CommandRunner& runner, Output& output, std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        if (line.back() == '\r') line.pop_back();
        output.Command(line.substr(first));
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(line, words, error)) {
            output.Error(error);
            continue;
        }
        if (!words.empty() && words[0] == "run") {
            output.Error("run cannot be nested");
            continue;
        }
        RunOne(runner, output, words);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Calls the BigdataOvexWrapper library as a host application would.",
                 "bigdata-host");
    app.footer(
        "Usage: bigdata-host [OPTIONS] COMMAND [ARGS...]\n"
        "       bigdata-host [OPTIONS] run [FILE]   (one command per line from FILE, or "
        "from standard input when FILE is - or omitted)\n\nCommands:\n" +
        CommandUsage());
    std::string configRoot;
    std::vector<std::string> plugins;
    std::vector<std::string> properties;
    bool json = false;
    app.add_option("--config-root", configRoot,
                   "Folder whose config subfolder holds the two files (default: the library's "
                   "folder)");
    app.add_option("--plugin", plugins, "A plugin the product carries (repeatable)")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--property", properties, "NAME=VALUE: a property of the product (repeatable)")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("--json", json, "One JSON object per line");
    app.prefix_command();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        bool jsonAsked = false;
        for (int i = 1; i < argc; ++i) jsonAsked = jsonAsked || std::string(argv[i]) == "--json";
        Output(std::cout, jsonAsked).Error(e.what());
        return kCannotRun;
    }

    Output output(std::cout, json);
    for (const std::string& property : properties) {
        const auto equals = property.find('=');
        if (equals == std::string::npos) {
            output.Error("--property takes NAME=VALUE, not " + property);
            return kCannotRun;
        }
        prodfit::SetProperty(property.substr(0, equals), property.substr(equals + 1));
    }
    prodfit::SetPlugins(plugins);
    while (configRoot.size() > 1 && configRoot.back() == '/') configRoot.pop_back();
    // The checker reads the same files as the library: beside the library unless a root is set.
    const std::string root = configRoot.empty() ? LibraryFolder() : configRoot;
    ktfileutil::SetConfigRoot(root);

    loglet::SetLineSink([&output](int level, const std::wstring& line) {
        output.Log(level, loglet::ToUtf8(line));
    });
    zerel::SetReportSink([&output](const Zerel& record) { output.Event(record); });

    CommandRunner runner(output, root);
    const std::vector<std::string> words = app.remaining();
    int status = 0;
    if (!words.empty() && words[0] == "run") {
        if (words.size() > 2) {
            output.Error("wrong arguments; usage: run [FILE]");
            status = kCannotRun;
        } else if (words.size() == 1 || words[1] == "-") {
            RunLines(runner, output, std::cin);
        } else {
            std::ifstream file(words[1]);
            if (!file) {
                output.Error("cannot read " + words[1]);
                status = kCannotRun;
            } else {
                RunLines(runner, output, file);
            }
        }
    } else {
        status = RunOne(runner, output, words);
    }
    // The sinks refer to `output`; nothing may reach them once it is gone.
    loglet::SetLineSink(nullptr);
    zerel::SetReportSink(nullptr);
    return status;
}
