/*
 * Runs the host tool as a child process over pipes and turns what it prints into lines. A session
 * keeps one child alive: Start spawns it, Send writes a command and blocks until a result or error
 * line answers it, and Finish closes the input, drains the output and reaps the child. RunApart
 * uses none of the session's state: it forks a child of its own and collects standard output and
 * standard error separately. Both ways build the child's argv and environment with the same
 * helpers and ignore SIGPIPE for the whole test process.
 */
#include "ToolSession.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

// Tells the line that closes an answer from the ones before it: `{"result":true}` matches at
// position 0, `{"hint":...}` does not.
bool IsLast(const std::string& line) {
    return line.rfind("{\"result\":", 0) == 0 || line.rfind("{\"error\":", 0) == 0;
}

// The environment of the tool: the test's own, with TZ=UTC and without COLUMNS, so that help
// is wrapped at 80 columns.
std::vector<std::string> ToolEnvironment() {
    std::vector<std::string> envText = {"TZ=UTC"};
    for (char** env = environ; *env != nullptr; ++env) {
        // The compared text includes the `=`, so a variable such as TZDIR is still passed on.
        if (std::strncmp(*env, "TZ=", 3) != 0 && std::strncmp(*env, "COLUMNS=", 8) != 0) {
            envText.emplace_back(*env);
        }
    }
    return envText;
}

// The pointers aim into `texts`, so the caller must keep that vector alive and unchanged until the
// child is started. The null at the end is what terminates argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // For "a\nb" the second search finds nothing, so `end` becomes 3 and `start` 4, which ends
        // the loop after a and b.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void ToolSession::Start(const std::vector<std::string>& args) {
    // A tool that dies early must fail the test, not end it through a write to a closed pipe.
    signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // The child must not keep toChild[1]: holding a write end of its own input, it would never see
    // that input end.
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<std::string> argvText = {BIGDATA_HOST_TOOL, "--json"};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(argvText);
    std::vector<std::string> envText = ToolEnvironment();
    std::vector<char*> envp = Pointers(envText);
    const int spawned =
        posix_spawn(&pid_, BIGDATA_HOST_TOOL, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends; with fromChild[1] still open here, ReadLine would never
    // reach the end of file.
    close(toChild[0]);
    close(fromChild[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " BIGDATA_HOST_TOOL);
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
}

ToolSession::ToolSession(const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    args.push_back("run");
    Start(args);
}

ToolSession::~ToolSession() {
    if (pid_ > 0) Finish();
}

bool ToolSession::ReadLine(std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(out_)) != EOF) {
        if (c == '\n') return true;
        line += static_cast<char>(c);
    }
    return !line.empty();
}

std::vector<std::string> ToolSession::Send(const std::string& line) {
    std::fputs((line + "\n").c_str(), in_);
    // The stream is buffered: without the flush the command could stay here while the loop below
    // waits for its answer.
    std::fflush(in_);
    std::vector<std::string> lines;
    std::string read;
    while (ReadLine(read)) {
        lines.push_back(read);
        if (IsLast(read)) break;
    }
    return lines;
}

int ToolSession::Finish(std::vector<std::string>* rest) {
    // The input is closed before the output is read, since a `run` session waits for more commands
    // until then.
    if (in_ != nullptr) std::fclose(in_);
    in_ = nullptr;
    std::string read;
    // Reads to the end even when `rest` is null, so that the child cannot block on a full pipe
    // while waitpid waits for it.
    while (ReadLine(read)) {
        if (rest != nullptr) rest->push_back(read);
    }
    if (out_ != nullptr) std::fclose(out_);
    out_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ToolSession::RunOnce(const std::vector<std::string>& args, std::vector<std::string>& lines) {
    ToolSession session;
    session.Start(args);
    return session.Finish(&lines);
}

ToolSession::Run ToolSession::RunApart(const std::vector<std::string>& args,
                                       const std::string& input, unsigned long long addressSpace) {
    signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> argvText = {BIGDATA_HOST_TOOL};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(argvText);
    std::vector<std::string> envText = ToolEnvironment();
    std::vector<char*> envp = Pointers(envText);
    int pipes[3][2];  // standard input, output, error
    for (auto& ends : pipes) {
        if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    }
    // A limit set in the child before exec: posix_spawn has no attribute for it.
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(pipes[0][0], 0);
        dup2(pipes[1][1], 1);
        dup2(pipes[2][1], 2);
        for (auto& ends : pipes) {
            close(ends[0]);
            close(ends[1]);
        }
        if (addressSpace > 0) {
            const rlimit limit = {addressSpace, addressSpace};
            // _exit leaves without flushing the stdio buffers copied from the parent. The caller
            // sees 126 if the limit could not be set and 127 if the tool could not be executed.
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        execve(BIGDATA_HOST_TOOL, argv.data(), envp.data());
        _exit(127);
    }
    close(pipes[0][0]);
    close(pipes[1][1]);
    close(pipes[2][1]);
    if (!input.empty() && write(pipes[0][1], input.data(), input.size()) < 0) {
        // The tool ended early; its status tells why.
    }
    close(pipes[0][1]);
    std::string texts[2];
    // Both pipes are watched at once: reading one to its end first could leave the child blocked
    // on the other when that fills up.
    pollfd fds[2] = {{pipes[1][0], POLLIN, 0}, {pipes[2][0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i].append(buffer, static_cast<size_t>(got));
            } else {
                close(fds[i].fd);
                // poll skips a negative descriptor, so a pipe that has ended no longer wakes the
                // loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Run run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = SplitLines(texts[0]);
    run.err = SplitLines(texts[1]);
    return run;
}
