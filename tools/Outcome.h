// What one command of the host tool comes to: its result (with the reason for it and hints for a
// person), or the error that kept it from running, and the exit status of one-command mode.
//
// Thread safety: the functions keep no state; Print writes to the Output it is given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Output.h"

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

// A result, with why it is what it is.
Outcome Done(Json result, std::string note = std::string());
// A command that could not be run, with the exit status of one-command mode.
Outcome Fail(std::string error, int status, std::vector<std::string> hints = {});
// Text shown as it stands: help, the version.
Outcome Show(std::string text);
// The action, with every exception it throws turned into the command's error.
Outcome Guarded(const std::function<Outcome()>& action);

// Prints `outcome` as the last lines of its command; returns its exit status.
int Print(Output& output, const Outcome& outcome);
