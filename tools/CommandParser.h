// The host tool's commands: each one a CLI11 subcommand with its own help, calling exactly one
// exported operation of the library (check and explain excepted) and turning its return value
// into the command's result. One-command mode and run mode parse with the same subcommands, so
// the two cannot disagree. The command tree is built in Commands.cpp, the parsing around it in
// CommandParser.cpp.
//
// Thread safety: none; one thread runs all commands of a process.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Outcome.h"

namespace CLI {
class App;
class Error;
}  // namespace CLI

class CommandRunner;

// The commands added to one CLI::App as subcommands, the values they bind and what each does.
// Lives no longer than its App, which must outlive nothing it binds.
class CommandParser {
  public:
    CommandParser(CommandRunner& runner, CLI::App& app);
    CommandParser(const CommandParser&) = delete;
    CommandParser& operator=(const CommandParser&) = delete;

    // The words for app.parse() (all of them, the command from `start` on), in their order. The
    // values that a command takes as written (everything after the id of `bi report` and
    // `explain`, the BI id of `log send`) are set aside here, so that no word among them is
    // taken for an option; a leading "--" before them is dropped.
    std::vector<std::string> Prepare(std::vector<std::string> words, size_t start);
    // After app.parse(): the command the words chose, run inside the handler that turns every
    // exception into an error; the help of a group given without its verb.
    Outcome Run();
    // After app.parse(): an error when words were left over (unknown commands and options).
    Outcome Leftovers() const;
    // What app.parse() threw, as the command's outcome.
    Outcome Failure(const CLI::Error& error) const;

  private:
    struct Values {
        std::string biId;
        std::string number;  // a 32-bit decimal integer: OVEX, POS, ID
        std::string json;
        std::vector<std::string> helpWords;
        std::string jsonParams;
        std::vector<std::string> named;
        std::vector<std::string> indexed;
        std::vector<std::string> files;
        std::vector<std::string> extraFiles;
        std::string appVersion;
        std::string timestamp;
        bool timestampGiven = false;
        bool strict = false;
        std::vector<std::string> asWritten;  // the values Prepare() set aside
    };

    void AddMap();
    void AddCatalogue();
    void AddBi();
    void AddLog();
    void AddRouter();
    void AddOthers();
    CLI::App* Group(const std::string& name, const std::string& description);
    CLI::App* Verb(CLI::App* group, const std::string& name, const std::string& description,
                   std::function<Outcome()> action, bool lookup = false);
    std::string Path() const;
    // "Usage: bigdata-host map ovex-id BI" for the command that `at` names.
    std::string Usage(const CLI::App* at) const;
    Outcome UsageError(std::string message, const CLI::App* at) const;
    std::vector<std::string> ValuesLast(const std::vector<std::string>& words, size_t at,
                                        const std::string& verb) const;
    std::vector<std::string> NotLoadedHints(const std::string& first) const;
    Outcome LogSend();

    CommandRunner& runner_;
    CLI::App& app_;
    Values values_;
    std::map<const CLI::App*, std::function<Outcome()>> actions_;
    std::map<const CLI::App*, std::string> loadFirst_;  // lookups: the command that loads
};
