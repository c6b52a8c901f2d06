// Runs the host tool's commands: one command of run mode at a time, each parsed by a CommandParser
// of its own, and what the commands share: the config folder, the tool's own options and help,
// the start-up that --init asks for, and the config check.
//
// Thread safety: none; one thread runs all commands of a process.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Outcome.h"
#include "Output.h"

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
