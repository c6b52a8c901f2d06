// The file utility's XML inspection: which reason stands in the way of reading a path, and where
// a reference to NUL or a NUL byte cuts what the reader sees.
#include "XmlInspect.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using ktfileutil::FileProblem;

TEST(NulReferenceLinesTest, FindsEveryReferenceToNulOutsidePlainMarkup) {
    const struct {
        // A std::string rather than a C string, since one row carries a NUL byte in its middle.
        // That row is joined from pieces because a literal would be cut at the NUL when converted.
        std::string content;
        std::vector<int> lines;
    } cases[] = {
        {"<a x='1&#0;2'/>", {1}},
        {"<a>\n&#x0;</a>", {2}},
        {"<a x='&#000;' y='&#x00;'/>", {1}},   // each line once
        {"<a>&#10;&#x20;&#;&#x;&#0</a>", {}},  // other characters, no digits, no semicolon
        {"<a>&amp;#0;</a>", {}},               // an escaped ampersand is no reference
        {"<!--\n&#0;\n-->\n<a>&#0;</a>", {4}},
        {"<a><![CDATA[&#0;\n]]>&#x0;</a>", {2}},
        {"<?pi &#0;?>\n<a/>", {}},
        {std::string("<a/>\n") + '\0' + "&#0;", {}},  // after a NUL byte the reader sees nothing
        {"<a>&#0;", {1}},  // counted even where the text is not well-formed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(ktfileutil::NulReferenceLines(c.content), c.lines);
    }
}

TEST(NulByteLineTest, GivesTheLineOfTheFirstNulByte) {
    EXPECT_EQ(ktfileutil::NulByteLine("<a/>\n"), 0);
    EXPECT_EQ(ktfileutil::NulByteLine(std::string("\0<a/>", 5)), 1);
    EXPECT_EQ(ktfileutil::NulByteLine(std::string("<a/>\n\n\0\n\0", 9)), 3);
}

class InspectXmlFileTest : public testsupport::ConfigTest {
  protected:
    fs::path Path() const { return config.Root() / "config" / "doc.xml"; }
};

// Each row starts from an empty config folder, puts one obstacle in place and inspects the same
// path.
TEST_F(InspectXmlFileTest, NamesWhatStandsInTheWay) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> prepare;
        FileProblem problem;
        std::string reason;  // "" for any
    };
    // The inner lambda copies the text: it runs only in the loop below, when the argument that
    // `text` refers to is long gone.
    const auto write = [](const std::string& text) {
        return [text](const fs::path& path) { testsupport::ConfigFolder::Write(path, text); };
    };
    // Links are followed, so the link to /dev/null is judged as a device. The loop is a link whose
    // target is its own name.
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, FileProblem::kMissing, ""},
        {"missing folder on the way",
         [](const fs::path& path) { fs::remove_all(path.parent_path()); }, FileProblem::kMissing,
         ""},
        {"file on the way",
         [](const fs::path& path) {
             // A regular file takes the place of the config folder. The path then fails with the
             // system's "Not a directory", which still counts as missing.
             fs::remove_all(path.parent_path());
             testsupport::ConfigFolder::Write(path.parent_path(), "x");
         },
         FileProblem::kMissing, "Not a directory"},
        {"folder", [](const fs::path& path) { fs::create_directory(path); },
         FileProblem::kNotRegularFile, "a folder"},
        {"FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         FileProblem::kNotRegularFile, "a FIFO"},
        {"device", [](const fs::path& path) { fs::create_symlink("/dev/null", path); },
         FileProblem::kNotRegularFile, "a device"},
        {"symlink loop", [](const fs::path& path) { fs::create_symlink(path.filename(), path); },
         FileProblem::kSymlinkLoop, ""},
        {"empty", write(""), FileProblem::kNotWellFormed, "no element at all"},
        {"readable", write("<a>\n<b x='&#0;'/>\n</a>\n"), FileProblem::kNone, ""},
        {"symlink to a readable file",
         [](const fs::path& path) {
             // The link's target is a bare file name, which resolves from the folder that holds
             // the link.
             testsupport::ConfigFolder::Write(path.string() + ".real", "<a/>");
             fs::create_symlink(path.filename().string() + ".real", path);
         },
         FileProblem::kNone, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // An earlier row may have left a file, a link or a folder tree here; remove_all clears
        // each of them, and the error code keeps it from throwing.
        fs::remove_all(config.Root() / "config", ignored);
        fs::create_directories(config.Root() / "config");
        // An ASSERT that fails inside `prepare` leaves only that lambda, so the inspection still
        // runs.
        c.prepare(Path());
        const ktfileutil::XmlFileReport report = ktfileutil::InspectXmlFile(Path().string());
        EXPECT_EQ(report.problem, c.problem) << ktfileutil::Describe(report.problem);
        if (!c.reason.empty()) {
            EXPECT_EQ(report.reason, c.reason);
        }
        // No row has a line to point at, not even the empty file, though it is not well-formed.
        EXPECT_EQ(report.line, 0);
    }
}

TEST_F(InspectXmlFileTest, NotWellFormedGivesTheParsersLineAndReason) {
    testsupport::ConfigFolder::Write(Path(), "<a>\n<b>\n</a>\n");
    const ktfileutil::XmlFileReport report = ktfileutil::InspectXmlFile(Path().string());
    EXPECT_EQ(report.problem, FileProblem::kNotWellFormed);
    EXPECT_EQ(report.line, 2);
    EXPECT_EQ(report.reason,
              "an end tag does not match its start tag, or an element is not closed (XMLElement "
              "name=b)");
}

TEST_F(InspectXmlFileTest, ReportsNulReferencesAndNulBytesOfAReadableFile) {
    using namespace std::string_literals;
    testsupport::ConfigFolder::Write(Path(), "<a x='&#0;'>\n<b y='&#x0;'/>\n</a>\n\0<c/>\n"s);
    const ktfileutil::XmlFileReport report = ktfileutil::InspectXmlFile(Path().string());
    EXPECT_EQ(report.problem, FileProblem::kNone) << report.reason;
    EXPECT_EQ(report.nulReferenceLines, (std::vector<int>{1, 2}));
    EXPECT_EQ(report.nulByteLine, 4);
}

// Root reads and searches anything, so as root the inspection runs in a child process that has
// become user 65534.
TEST_F(InspectXmlFileTest, NoPermissionForTheFileOrAFolderOnTheWay) {
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    // Both rows cover the owner, for a run as an ordinary user, and the others, for the child that
    // gave up root. The folder row allows reading but not searching, so the file below it is out
    // of reach although its own mode allows reading.
    const struct {
        const char* what;
        fs::path chmodded;
        fs::perms perms;
    } cases[] = {
        {"file", Path(), fs::perms::none},
        {"folder", Path().parent_path(), fs::perms::owner_read | fs::perms::others_read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ConfigFolder::Write(Path(), "<a/>");
        // Everything on the way is opened first, so that the one chmod at the end is the only
        // thing that can deny access.
        fs::permissions(config.Root(), open);
        fs::permissions(Path().parent_path(), open);
        fs::permissions(Path(), fs::perms::owner_read | fs::perms::others_read);
        fs::permissions(c.chmodded, c.perms);
        int problem = -1;
        if (geteuid() != 0) {
            problem = static_cast<int>(ktfileutil::InspectXmlFile(Path().string()).problem);
        } else {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // The user id goes last: once it is given up, the process may no longer change its
                // groups.
                if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
                    _exit(100);
                }
                // The result travels to the parent as the exit status. _exit skips the exit
                // handlers and buffered output the child inherited from the test process.
                _exit(static_cast<int>(ktfileutil::InspectXmlFile(Path().string()).problem));
            }
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            problem = WEXITSTATUS(status);
        }
        // Opened again before the next check can leave the test, so that the next row can write
        // the file and the folder can be removed.
        fs::permissions(c.chmodded, open);
        ASSERT_NE(problem, 100) << "cannot become user 65534";
        EXPECT_EQ(problem, static_cast<int>(FileProblem::kNoPermission));
    }
}

}  // namespace
