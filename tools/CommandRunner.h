// Runs one command of the host tool: each command calls exactly one exported operation of the
// library (check and explain excepted) and turns its return value into the command's result.
//
// Thread safety: none; one thread runs all commands of a process.
#pragma once

#include <string>
#include <vector>

#include "Output.h"

struct Outcome {
    bool ok = true;  // false: the command could not be run; `error` tells why
    Json result;     // the result when ok
    std::string error;
    bool failed = false;  // the command ran but its answer counts as failure (check)
};

class CommandRunner {
  public:
    // `configRoot`: the folder whose config subfolder the library reads.
    CommandRunner(Output& output, std::string configRoot);

    Outcome Run(const std::vector<std::string>& words);

  private:
    Outcome Map(const std::vector<std::string>& words);
    Outcome Catalogue(const std::vector<std::string>& words);
    Outcome Bi(const std::vector<std::string>& words);
    Outcome Log(const std::vector<std::string>& words);
    Outcome LogSend(const std::vector<std::string>& words);
    Outcome Router(const std::vector<std::string>& words);
    Outcome Check(const std::vector<std::string>& words);
    Outcome Explain(const std::vector<std::string>& words);

    Output& output_;
    std::string configRoot_;
};

// The usage of every command, one per line, for the tool's help text.
std::string CommandUsage();
