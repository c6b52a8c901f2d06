// The host tool's commands: each one a CLI11 subcommand with its own help, calling exactly one
// exported operation of the library (check and explain excepted) and turning its return value
// into the command's result. One-command mode and run mode parse with the same subcommands, so
// the two cannot disagree.
//
// Thread safety: none; one thread runs all commands of a process.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Output.h"

namespace CLI {
class App;
class Error;
class Option;
class Validator;
}  // namespace CLI

struct Outcome {
    bool ok = true;      // false: the command could not be run; `error` tells why
    Json result;         // the result when ok
    std::string note;    // why the result is what it is, for a person
    bool shown = false;  // the command asked for help or the version: `text` is the answer
    std::string text;
    std::string error;
    // Lines for a person on standard error after the result or error; in JSON those of a result
    // come before it as lines of their own, those of an error (its usage) not at all.
    std::vector<std::string> hints;
    int status = 0;       // the exit status of one-command mode
    bool failed = false;  // the command ran but its answer counts as failure (check)
};

// Exit statuses: a command that ran and failed, and words that do not make a command (unknown
// command or option, missing or malformed argument, an option given too often).
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Prints `outcome` as the last lines of its command; returns its exit status.
int Print(Output& output, const Outcome& outcome);
// A command that could not be run, with the exit status of one-command mode.
Outcome Failure(std::string error, int status);
// Checks that a value is NAME=VALUE.
const CLI::Validator& NamePairValidator();
// Makes `option` take one value per occurrence and keep every occurrence: its help shows one
// value (NAME), not a list (NAME ...), and `--plugin A B` leaves B to the command.
CLI::Option* Repeatable(CLI::Option* option);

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

class CommandRunner {
  public:
    explicit CommandRunner(Output& output);

    // The folder whose config subfolder the library reads.
    void SetConfigRoot(std::string configRoot) { configRoot_ = std::move(configRoot); }

    // The help of the tool itself for `help WORDS...`, empty for what only the commands know.
    using ToolHelp = std::function<std::string(const std::vector<std::string>& words)>;

    // Options of the tool itself, which belong before the command, and the tool's help.
    void SetToolOptions(std::vector<std::string> names, ToolHelp help);
    // The words of one-command mode: the tool's options, then the command. The hint of a lookup
    // repeats them in the run-mode command it suggests.
    void SetInvocation(std::vector<std::string> options, std::vector<std::string> command);
    // From now on lines of run mode: lookups no longer hint that nothing is loaded.
    void StartRunMode() { runMode_ = true; }
    // What a host's start-up does: both channels' Init, which load the two files once.
    Outcome StartUp();

    // One command of run mode, parsed by a parser of its own.
    Outcome Run(const std::vector<std::string>& words);

  private:
    friend class CommandParser;

    Outcome Help(const std::vector<std::string>& words);
    Outcome Check(bool strict);
    bool IsToolOption(const std::string& word) const;

    Output& output_;
    std::string configRoot_;
    std::vector<std::string> toolOptions_;
    ToolHelp toolHelp_;
    std::vector<std::string> invocationOptions_;
    std::vector<std::string> invocationCommand_;
    bool runMode_ = false;
    bool startedUp_ = false;
};
