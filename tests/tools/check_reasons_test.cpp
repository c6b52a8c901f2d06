// End-to-end: `bigdata-host check` names why a config file cannot be read (missing, not a regular
// file, a loop of symbolic links, no permission, not well-formed XML with the parser's line and
// reason), and warns about what the readers silently drop (top-level elements after the root,
// values cut at a reference to NUL), while the library's own log lines stay as they are.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "ToolSession.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kCatalogue =
    "<EventList>\n"
    "  <Event id=\"500\" type=\"4\" isBase=\"0\"/>\n"
    "</EventList>\n";
const std::string kMap = testsupport::MapFile(testsupport::MapEntry("500", "1"));
// The same without the XML declaration, which nothing may precede.
const std::string kBareMap =
    "<bigdataMap>\n" + testsupport::MapEntry("500", "1") + "</bigdataMap>\n";

// The library's own line when the map's file is not found, and when it is found but not loaded.
std::string NotExistsLine(const std::string& path) {
    // Callers compare the whole log text for equality, so the path has to be the one the tool was
    // given, character for character.
    return "bigdata_map.xml not exists in: " + path + "(BigdataMapUtil::ParseBigdataMap)";
}
const char kInvalidLine[] = "bigdata_map.xml is invalid.(BigdataMapUtil::ParseBigdataMap)";

// One run of `check`, sorted by kind of line. The default status -1 is no exit status of a
// program, so an `Outcome` returned early, because no pipe or process could be made, fails the
// status checks.
struct Outcome {
    int status = -1;
    std::vector<nlohmann::json> findings;
    Lines logs;
    // Stays null when the tool prints no result line, which equals neither true nor false in the
    // comparison below.
    nlohmann::json result;
    Lines lines;  // everything, for the failure message
};

// Both ways of running the tool, in a test session and as another user, end here, so the checks do
// not depend on how the lines were obtained.
Outcome Parse(int status, const Lines& lines) {
    Outcome outcome;
    outcome.status = status;
    outcome.lines = lines;
    for (const std::string& line : lines) {
        // With the last argument false the parser does not throw on text that is not JSON but
        // returns a discarded value. That is no object, so such a line is skipped here and still
        // shown through `lines`.
        const auto object = nlohmann::json::parse(line, nullptr, false);
        if (!object.is_object()) continue;
        if (object.contains("finding")) outcome.findings.push_back(object["finding"]);
        if (object.contains("log")) outcome.logs.push_back(object["log"].value("text", ""));
        if (object.contains("result")) outcome.result = object["result"];
    }
    return outcome;
}

std::string Joined(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text += "  " + line + "\n";
    return text;
}

// The tool and the shared libraries beside it, copied into a fresh folder that every user may
// search: the build folder may lie where user 65534 cannot reach it (a checkout under /root).
class SearchableToolCopy {
  public:
    // The process id in the name keeps test processes that run at the same time apart.
    SearchableToolCopy()
        : folder_(fs::temp_directory_path() / ("bigdata-tool-" + std::to_string(getpid()))) {
        // Read and execute for everyone: on a folder that means listing and searching, on the
        // files loading and starting them. The modes are set explicitly after creation because the
        // umask may have removed bits.
        const fs::perms open = fs::perms::owner_all | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec;
        fs::create_directories(folder_);
        fs::permissions(folder_, open);
        const fs::path tool(BIGDATA_HOST_TOOL);
        for (const auto& entry : fs::directory_iterator(tool.parent_path())) {
            const std::string name = entry.path().filename().string();
            // `.so` may stand anywhere in the name, so versioned libraries such as `libx.so.1` are
            // taken too.
            if (name.rfind("lib", 0) != 0 || name.find(".so") == std::string::npos) continue;
            // Follows a symbolic link and copies the file it points to under the link's own name,
            // the name by which the loader will ask for it.
            fs::copy_file(entry.path(), folder_ / name);
            fs::permissions(folder_ / name, open);
        }
        fs::copy_file(tool, Tool());
        fs::permissions(Tool(), open);
    }
    // Uses the overload with an error code, since an exception leaving a destructor would end the
    // test program.
    ~SearchableToolCopy() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // A copy would own the same folder, and the first of the two to be destroyed would delete it
    // under the other.
    SearchableToolCopy(const SearchableToolCopy&) = delete;
    SearchableToolCopy& operator=(const SearchableToolCopy&) = delete;

    fs::path Tool() const { return folder_ / fs::path(BIGDATA_HOST_TOOL).filename(); }
    std::string Folder() const { return folder_.string(); }

  private:
    fs::path folder_;
};

// `bigdata-host --json --config-root ROOT check` run from `copy` as the user and group 65534,
// whom file permissions bind even when the test runs as root. Status 127 with no output: the
// tool could not be started as that user.
Outcome RunCheckAsNobody(const SearchableToolCopy& copy, const std::string& root) {
    // `argv` and `envp` hold bare pointers into these strings, so they must live as named
    // variables until `execve`. Everything is built before `fork`, which leaves the child with
    // nothing but system calls to make.
    const std::string tool = copy.Tool().string();
    const std::string libraryPath = "LD_LIBRARY_PATH=" + copy.Folder();
    const char* argv[] = {tool.c_str(), "--json", "--config-root", root.c_str(), "check", nullptr};
    // The copied libraries must be the ones found, so the folder's own setting goes in and an
    // inherited `LD_LIBRARY_PATH` is left out below; 16 is the length of that name with its equals
    // sign.
    std::vector<const char*> envp = {libraryPath.c_str()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "LD_LIBRARY_PATH=", 16) != 0) envp.push_back(*variable);
    }
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return Outcome();
    const pid_t pid = fork();
    if (pid < 0) return Outcome();
    // In the child, standard output becomes the pipe's write end; both original descriptors are
    // then closed, as the duplicate is enough.
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, 2);
        // The order matters: once `setuid` has given up root, the process may no longer change its
        // groups. If any step fails the tool must not run with the wrong rights, so the child
        // leaves with 127 and no output, the sign the caller looks for.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(127);
        execve(tool.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(envp.data()));
        // Reached only when `execve` failed. `_exit` leaves without running the exit handlers or
        // flushing the buffers inherited from the test program.
        _exit(127);
    }
    // The parent's copy of the write end has to go, or `read` would never see the end of the
    // output.
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // The pipe is emptied before `waitpid`: a child with more output than the pipe holds would
    // block in writing and never exit.
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool ended by a signal has no exit status and is reported as -1.
    return Parse(WIFEXITED(status) ? WEXITSTATUS(status) : -1, SplitLines(text));
}

class CheckReasonsTest : public ::testing::Test {
  protected:
    // The path as a string, in the form the findings carry in `file`.
    std::string Map() const { return config.MapPath().string(); }
    std::string Catalogue() const { return config.CataloguePath().string(); }

    // Runs the tool with the rights of the test itself, which is enough wherever permissions play
    // no part.
    Outcome RunCheck() const {
        Lines lines;
        const int status =
            ToolSession::RunOnce({"--config-root", config.Root().string(), "check"}, lines);
        return Parse(status, lines);
    }

    // Expects, among the findings, one for `file` on `line` of `severity` whose message holds
    // every one of `parts`.
    static void ExpectFinding(const Outcome& outcome, const std::string& file, int line,
                              const std::string& severity, const Lines& parts) {
        // Looks for one finding that fits in everything; its place among the others, and any
        // further findings, do not matter. All parts have to be in the same message, not spread
        // over several.
        for (const auto& finding : outcome.findings) {
            // The defaults fit no expected value: a finding without a line number becomes -1,
            // while 0 is a real value, used when the finding concerns the file as a whole.
            if (finding.value("file", "") != file || finding.value("line", -1) != line ||
                finding.value("severity", "") != severity) {
                continue;
            }
            const std::string message = finding.value("message", "");
            bool all = true;
            for (const std::string& part : parts)
                all = all && message.find(part) != std::string::npos;
            if (all) return;
        }
        std::string wanted;
        for (const std::string& part : parts) wanted += " \"" + part + "\"";
        // Does not end the test, so the remaining cases of the calling loop still run.
        ADD_FAILURE() << "no " << severity << " for " << file << ":" << line << " holding" << wanted
                      << "\nactual:\n"
                      << Joined(outcome.lines);
    }

    testsupport::ConfigFolder config;
};

// One way to spoil one of the two files, with the finding it must cause. The other file is written
// intact by the test.
struct ReasonCase {
    const char* name;
    bool ofMap;  // the case spoils the map; otherwise the catalogue
    // Called with a path at which nothing exists, so a case that does nothing is the one for a
    // missing file.
    std::function<void(const fs::path& path)> prepare;
    int status;
    // 0 where no line can be named, as for a file that is absent, not regular, or empty.
    int line;
    const char* severity;
    Lines parts;         // texts the finding's message holds
    // Empty means that no library line is checked, not that none may appear.
    std::string mapLog;  // the library's own line about the map; "" for none expected
    bool notExists;      // that line is the "not exists in" one (it names the path)
};

void WriteText(const fs::path& path, const std::string& text) {
    testsupport::ConfigFolder::Write(path, text);
}

const std::vector<ReasonCase>& Cases() {
    static const std::vector<ReasonCase> cases = {
        {"missing map",
         true,
         [](const fs::path&) {},
         1,
         0,
         "error",
         {"the report map file does not exist", "the library keeps what it had loaded before"},
         "",
         true},
        {"missing catalogue",
         false,
         [](const fs::path&) {},
         1,
         0,
         "error",
         {"the event catalogue file does not exist"},
         "",
         false},
        {"folder in the map's place",
         true,
         [](const fs::path& path) { fs::create_directory(path); },
         1,
         0,
         "error",
         {"the report map is not a regular file (a folder)"},
         "",
         true},
        // Opened without waiting for a writer: a FIFO must not hold the checker.
        {"FIFO in the map's place",
         true,
         [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << strerror(errno); },
         1,
         0,
         "error",
         {"the report map is not a regular file (a FIFO)"},
         "",
         true},
        {"FIFO in the catalogue's place",
         false,
         [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << strerror(errno); },
         1,
         0,
         "error",
         {"the event catalogue is not a regular file (a FIFO)"},
         "",
         false},
        {"symlink loop",
         true,
         [](const fs::path& path) { fs::create_symlink(path.filename(), path); },
         1,
         0,
         "error",
         {"the report map is a loop of symbolic links"},
         "",
         true},
        {"not well-formed, with the parser's line and reason",
         true,
         [](const fs::path& path) { WriteText(path, "<bigdataMap>\n<report>\n</bigdataMap>\n"); },
         1,
         2,
         "error",
         {"the report map is not well-formed XML: an end tag does not match its start tag",
          "name=report", "the library keeps what it had loaded before"},
         kInvalidLine,
         false},
        {"empty catalogue",
         false,
         [](const fs::path& path) { WriteText(path, ""); },
         1,
         0,
         "error",
         {"the event catalogue is not well-formed XML: no element at all"},
         "",
         false},
        {"second bigdataMap after the map's root",
         true,
         [](const fs::path& path) {
             WriteText(path, kMap + "<bigdataMap>\n" + testsupport::MapEntry("501", "2") +
                                 "</bigdataMap>\n");
         },
         0,
         5,
         "warning",
         {"top-level <bigdataMap> after <bigdataMap> is ignored",
          "the reader reads only the first <bigdataMap>"},
         "",
         false},
        {"element before the map's root",
         true,
         [](const fs::path& path) { WriteText(path, "<note/>\n" + kBareMap); },
         0,
         1,
         "warning",
         {"top-level <note> before <bigdataMap> is ignored"},
         "",
         false},
        {"second root in the catalogue",
         false,
         [](const fs::path& path) {
             WriteText(path, kCatalogue +
                                 "<EventList>\n  <Event id=\"501\" type=\"4\"/>\n"
                                 "</EventList>\n");
         },
         0,
         4,
         "warning",
         {"top-level <EventList> after the root element <EventList> is ignored"},
         "",
         false},
        {"&#0; in a BI id",
         true,
         [](const fs::path& path) {
             WriteText(path, testsupport::MapFile(testsupport::MapEntry("5&#0;00", "1")));
         },
         0,
         3,
         "warning",
         {"a character reference to NUL (&#0;) cuts the id or value"},
         "",
         false},
        {"&#x0; in a catalogue id",
         false,
         [](const fs::path& path) {
             // The hexadecimal spelling of the same reference, in the second event; the first one
             // keeps the mapped id 500 listed.
             WriteText(path,
                       "<EventList>\n  <Event id=\"500\" type=\"4\" isBase=\"0\"/>\n"
                       "  <Event id=\"6&#x0;01\" type=\"4\" isBase=\"0\"/>\n</EventList>\n");
         },
         0,
         3,
         "warning",
         {"a character reference to NUL"},
         "",
         false},
        {"NUL byte after the catalogue's root",
         false,
         [](const fs::path& path) {
             // The byte is built with a count because a literal holding just `\0` would be taken
             // as an empty C string and add nothing.
             WriteText(path, kCatalogue + std::string(1, '\0') + "<EventList/>\n");
         },
         0,
         4,
         "warning",
         {"a NUL byte ends the document here"},
         "",
         false},
    };
    return cases;
}

TEST_F(CheckReasonsTest, FindingsNameTheReasonAndLibraryLinesStay) {
    for (const ReasonCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // `remove_all` rather than a plain file removal, as the case before may have left a
        // folder, a FIFO or a link here. A symbolic link is removed itself and not followed, which
        // also clears the loop.
        fs::remove_all(config.MapPath(), ignored);
        fs::remove_all(config.CataloguePath(), ignored);
        // Only the file not under test is written, so what the check reports comes from the one
        // that `prepare` spoils.
        if (c.ofMap) {
            WriteText(config.CataloguePath(), kCatalogue);
        } else {
            WriteText(config.MapPath(), kMap);
        }
        c.prepare(c.ofMap ? config.MapPath() : config.CataloguePath());
        const Outcome outcome = RunCheck();
        EXPECT_EQ(outcome.status, c.status) << Joined(outcome.lines);
        EXPECT_EQ(outcome.result, nlohmann::json(c.status == 0)) << Joined(outcome.lines);
        ExpectFinding(outcome, c.ofMap ? Map() : Catalogue(), c.line, c.severity, c.parts);
        // The line that names the path cannot be stored in the static table, since each test has
        // its own folder; the flag has it built here.
        const std::string mapLog = c.notExists ? NotExistsLine(Map()) : c.mapLog;
        if (!mapLog.empty()) {
            EXPECT_NE(std::find(outcome.logs.begin(), outcome.logs.end(), mapLog),
                      outcome.logs.end())
                << "no library line \"" << mapLog << "\"\n"
                << Joined(outcome.lines);
        }
    }
}

TEST_F(CheckReasonsTest, NulReferenceInACommentIsNoFinding) {
    // Neither a comment nor a CDATA section expands references, so both spellings are plain text
    // here. The map without a declaration is needed because the comment comes first.
    WriteText(config.MapPath(), "<!-- &#0; -->\n" + kBareMap + "<![CDATA[&#x0;]]>\n");
    WriteText(config.CataloguePath(), kCatalogue);
    const Outcome outcome = RunCheck();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.findings.empty()) << Joined(outcome.lines);
}

// A file that may not be read, and a folder that may not be searched: root reads and searches
// anything, so as root the tool runs as user 65534 for these.
TEST_F(CheckReasonsTest, NoPermissionIsNamedAsSuch) {
    // `chmodded` is the one path that loses rights, `perms` what it has left during the run.
    struct PermissionCase {
        const char* name;
        fs::path chmodded;
        fs::perms perms;
        std::string mapLog;
    };
    // The two cases differ in what the library can tell. A map without read permission is still
    // found, so it is logged as invalid; in a folder without the search bit the map cannot even be
    // looked up, so it is logged as not existing. The finding must give the permission as the
    // reason both times.
    const PermissionCase cases[] = {
        {"map without read permission", config.MapPath(), fs::perms::none, kInvalidLine},
        {"config folder without search permission", config.MapPath().parent_path(),
         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         NotExistsLine(Map())},
    };
    const bool root = geteuid() == 0;
    std::unique_ptr<SearchableToolCopy> copy;
    // Made once for both cases, and only as root, where another user has to start the tool.
    if (root) copy = std::make_unique<SearchableToolCopy>();
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(config.MapPath(), kMap);
        WriteText(config.CataloguePath(), kCatalogue);
        // Everything else stays readable for whoever runs the tool.
        const fs::perms readable = fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec;
        // The root folder and the config folder are opened to everyone, so that `c.chmodded` is
        // the only obstacle for whichever user runs the tool.
        fs::permissions(config.Root(), readable);
        fs::permissions(config.MapPath().parent_path(), readable);
        fs::permissions(config.CataloguePath(), fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
        // Comes last, after both files are written and the general rights are set, because those
        // steps would undo it or be stopped by it.
        fs::permissions(c.chmodded, c.perms);
        const Outcome outcome = root ? RunCheckAsNobody(*copy, config.Root().string()) : RunCheck();
        // Given back before any check can leave the test, so that the next case can write its
        // files and the folder can be cleared away.
        fs::permissions(c.chmodded, readable);
        // Status 127 with no output means the tool did not start as that user, which says nothing
        // about its findings, so the test is skipped instead of failed.
        if (root && outcome.status == 127 && outcome.lines.empty()) {
            GTEST_SKIP() << "running as root, and the tool cannot be started as user 65534 "
                            "from "
                         << copy->Folder()
                         << " (no setuid here, or the temporary "
                            "folder is closed to that user): no permission case is checked";
        }
        EXPECT_EQ(outcome.status, 1) << Joined(outcome.lines);
        ExpectFinding(outcome, Map(), 0, "error",
                      {"the report map cannot be read: no permission", "Permission denied"});
        EXPECT_NE(std::find(outcome.logs.begin(), outcome.logs.end(), c.mapLog), outcome.logs.end())
            << "no library line \"" << c.mapLog << "\"\n"
            << Joined(outcome.lines);
    }
}

}  // namespace
