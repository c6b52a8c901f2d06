// Drives the bigdata-host tool as a child process: either one command, or a `run` session fed one
// line at a time, so that a test can change files between commands. The child runs with TZ=UTC
// and without COLUMNS.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

// The lines of `text`, without their line ends; a last line without one counts too.
std::vector<std::string> SplitLines(const std::string& text);

class ToolSession {
  public:
    // Starts `bigdata-host --json OPTIONS... run`.
    explicit ToolSession(const std::vector<std::string>& options);
    ~ToolSession();
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    // Sends one line and returns the output lines up to and including the result or error line.
    std::vector<std::string> Send(const std::string& line);
    // Ends the input; returns the lines printed after the last command and the exit status.
    int Finish(std::vector<std::string>* rest = nullptr);

    // Runs `bigdata-host --json ARGS...` to its end; returns the exit status.
    static int RunOnce(const std::vector<std::string>& args, std::vector<std::string>& lines);

    struct Run {
        int status = -1;  // -1: ended by a signal
        std::vector<std::string> out;
        std::vector<std::string> err;
    };
    // Runs `bigdata-host ARGS...` (no option added) to its end with `input` on its standard
    // input; keeps standard output and standard error apart. A non-zero `addressSpace` limits the
    // child's address space to that many bytes.
    static Run RunApart(const std::vector<std::string>& args, const std::string& input = "",
                        unsigned long long addressSpace = 0);

  private:
    ToolSession() = default;
    void Start(const std::vector<std::string>& args);
    bool ReadLine(std::string& line);

    pid_t pid_ = -1;
    FILE* in_ = nullptr;   // the child's standard input
    FILE* out_ = nullptr;  // the child's standard output
};
