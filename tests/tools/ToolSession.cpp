#include "ToolSession.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

bool IsLast(const std::string& line) {
    return line.rfind("{\"result\":", 0) == 0 || line.rfind("{\"error\":", 0) == 0;
}

}  // namespace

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
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<std::string> argvText = {BIGDATA_HOST_TOOL, "--json"};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argvText) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    std::vector<std::string> envText = {"TZ=UTC"};
    for (char** env = environ; *env != nullptr; ++env) {
        if (std::strncmp(*env, "TZ=", 3) != 0) envText.emplace_back(*env);
    }
    std::vector<char*> envp;
    for (auto& env : envText) envp.push_back(&env[0]);
    envp.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, BIGDATA_HOST_TOOL, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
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
    if (in_ != nullptr) std::fclose(in_);
    in_ = nullptr;
    std::string read;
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
