// End-to-end tests of bigdata-host's command line: help, version, errors and hints, the options
// --quiet and run --strict, and commands that throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolSession.h"

namespace {

using Lines = std::vector<std::string>;
using testsupport::MapEntry;
using testsupport::MapFile;

// The last of the three lines that a usage error prints on standard error in text mode.
constexpr char kMoreHelp[] = "Run with --help for more information.";

// Ends each line with a line end, so that blank lines stay visible in a failure message.
std::string Joined(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The lines `command` prints on standard output when /bin/sh runs it.
Lines Shell(const std::string& command) {
    Lines lines;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty list means that the shell could not be started. Otherwise the list has at least its
    // exit line, which is why callers check the size before they use back() or end() - 2.
    if (pipe == nullptr) return lines;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    // The number is what pclose returns, a wait status and not the plain exit status: success
    // gives `exit 0`, while on Linux a command that exits with 1 gives `exit 256`. The tests
    // compare with `exit 0` alone.
    lines.push_back("exit " + std::to_string(pclose(pipe)));
    return lines;
}

// Looks within single lines, so `part` cannot span two of them. Callers put blanks around a word
// when it could also occur inside a longer one.
bool Has(const Lines& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// GoogleTest builds a new fixture object for each test, so each has a `config` of its own. Tests
// that need its files pass its root to the tool through Options; those about help and usage errors
// call RunApart without it.
class HostToolCliTest : public ::testing::Test {
  protected:
    // The tool's own options must stand before the command, so --config-root comes first and
    // `extra` can go on with more options and then the command's words.
    Lines Options(const Lines& extra) const {
        Lines options = {"--config-root", config.Root().string()};
        options.insert(options.end(), extra.begin(), extra.end());
        return options;
    }

    testsupport::ConfigFolder config;
};

TEST_F(HostToolCliTest, HelpAndVersion) {
    const ToolSession::Run help = ToolSession::RunApart({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.err.empty());
    // Collects the usage lines instead of searching for one, so the comparison below fails when
    // the line is missing and also when it is printed twice.
    const Lines usage = [&] {
        Lines found;
        for (const auto& line : help.out) {
            if (line.find("Usage") != std::string::npos) found.push_back(line);
        }
        return found;
    }();
    EXPECT_EQ(usage, Lines({"Usage: bigdata-host [OPTIONS] COMMAND"})) << Joined(help.out);
    // A repeatable option takes one value each time: its help shows one, not a list.
    EXPECT_TRUE(Has(help.out, "  --plugin NAME  ")) << Joined(help.out);
    EXPECT_TRUE(Has(help.out, "  --property NAME=VALUE  ")) << Joined(help.out);
    // The two blanks after the dots mark the end of the name column. `explain ID [ARG...]  ` does
    // not match, because a bracket stands between its dots and the blanks.
    EXPECT_FALSE(Has(help.out, "...  ")) << Joined(help.out);
    // Each command with its arguments.
    for (const char* command : {"  map VERB  ", "  check [OPTIONS]  ", "  explain ID [ARG...]  ",
                                "  help [COMMAND...]  ", "  run [OPTIONS] [FILE]  "}) {
        EXPECT_TRUE(Has(help.out, command)) << command << "\n" << Joined(help.out);
    }

    for (const char* flag : {"--version", "-V"}) {
        const ToolSession::Run version = ToolSession::RunApart({flag});
        EXPECT_EQ(version.status, 0) << flag;
        EXPECT_EQ(version.out, Lines({"bigdata-host " BIGDATA_PROJECT_VERSION})) << flag;
    }

    // A group alone, its --help and `help GROUP` all list its verbs with their arguments.
    const ToolSession::Run map = ToolSession::RunApart({"map"});
    // A group without a verb is a request for help and ends with 0, whereas a group with a wrong
    // verb, such as `map frob x`, is a usage error with status 2.
    EXPECT_EQ(map.status, 0);
    for (const char* verb : {"load", "reload", "ovex-id BI", "bi-id OVEX", "is-bi-mapped BI",
                             "is-ovex-mapped OVEX", "ulsdk BI", "bi BI"}) {
        // The blanks on both sides matter: `  load ` is not found in the line of `reload`, nor `
        // bi BI ` in that of `is-bi-mapped BI`.
        EXPECT_TRUE(Has(map.out, std::string("  ") + verb + " ")) << verb << "\n"
                                                                  << Joined(map.out);
    }
    const ToolSession::Run bi = ToolSession::RunApart({"bi", "--help"});
    EXPECT_TRUE(Has(bi.out, "  report ID [ARG...]  ")) << Joined(bi.out);
    EXPECT_TRUE(Has(bi.out, "Usage: bigdata-host bi VERB")) << Joined(bi.out);
    for (const Lines& args : {Lines{"map", "--help"}, Lines{"help", "map"}}) {
        // Compares the whole output, so the three ways to ask for a group's help cannot drift
        // apart.
        EXPECT_EQ(ToolSession::RunApart(args).out, map.out) << args[0] << " " << args[1];
    }

    // A verb's help, though the verb itself needs an argument.
    const ToolSession::Run send = ToolSession::RunApart({"log", "send", "--help"});
    EXPECT_EQ(send.status, 0);
    EXPECT_TRUE(Has(send.out, "Usage: bigdata-host log send [OPTIONS] BI")) << Joined(send.out);
    EXPECT_TRUE(Has(send.out, "--json-params")) << Joined(send.out);
    EXPECT_TRUE(Has(send.out, "  --at POS=VALUE  ")) << Joined(send.out);
    EXPECT_FALSE(Has(send.out, "...  ")) << Joined(send.out);
    EXPECT_EQ(ToolSession::RunApart({"help", "log", "send"}).out, send.out);

    // Wrapped at 80 columns when standard output is no terminal, or at COLUMNS.
    for (const Lines* out : {&help.out, &map.out, &bi.out, &send.out}) {
        // size() counts bytes, so a help line with multi-byte characters would reach this limit
        // before it fills 80 columns.
        for (const std::string& line : *out) EXPECT_LE(line.size(), 80u) << line;
    }
    // RunApart removes COLUMNS from the child's environment, so the wide case goes through the
    // shell, which sets the variable for this one command.
    const Lines wide = Shell(std::string("COLUMNS=120 ") + BIGDATA_HOST_TOOL + " --help");
    const auto widest = std::max_element(
        wide.begin(), wide.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    ASSERT_NE(widest, wide.end());
    // Both bounds are needed: more than 80 shows that COLUMNS was taken up, at most 120 that lines
    // are still wrapped. The `exit` line that Shell adds is in the list too, but is too short to
    // be the widest.
    EXPECT_GT(widest->size(), 80u) << Joined(wide);
    EXPECT_LE(widest->size(), 120u) << Joined(wide);
}

// One wrong command line and what differs in its output. The status 2, the empty standard output
// and the closing kMoreHelp are the same for each case, so the loop checks them without a field
// here.
struct ErrorCase {
    Lines args;
    std::string error;  // the first line on standard error
    std::string usage;  // the second: the usage line of the command it concerns
};

// Expected where the mistake lies in the tool's own options or in a first word that names no
// command; a mistake after a known command shows that command's usage line.
constexpr char kToolUsage[] = "Usage: bigdata-host [OPTIONS] COMMAND";

// Words that make no command: status 2, our own words, the command's usage line.
TEST_F(HostToolCliTest, UsageErrorsExit2WithTheUsageLine) {
    // An error names the command's path, then the option or argument, then the complaint, as in
    // `map bi-id: OVEX: 010x is not ...`. The value 2147483648 is one more than the largest signed
    // 32-bit integer. The word `-x` is an unknown option to `map ovex-id`, but `bi report` takes
    // it as its ID and rejects it as a number.
    const ErrorCase cases[] = {
        {{"--bogus"}, "error: unknown option --bogus", kToolUsage},
        {{"bogus"}, "error: unknown command: bogus", kToolUsage},
        {{"map", "frob", "x"},
         "error: unknown command: map frob x",
         "Usage: bigdata-host map VERB"},
        {{"--plugin", "A", "B"}, "error: unknown command: B", kToolUsage},
        {{"--plugin"}, "error: --plugin: missing its value NAME", kToolUsage},
        {{"--config-root", "a", "--config-root", "b", "check"},
         "error: --config-root: given 2 times, but it takes one value",
         kToolUsage},
        {{"--quiet=no", "check"}, "error: --quiet: takes no value", kToolUsage},
        {{"check", "--strict=1"},
         "error: check: --strict: takes no value",
         "Usage: bigdata-host check [OPTIONS]"},
        {{"map", "ovex-id", "-x"},
         "error: map ovex-id: unknown option -x",
         "Usage: bigdata-host map ovex-id BI"},
        {{"map", "load", "extra"},
         "error: map load: unexpected argument extra",
         "Usage: bigdata-host map load"},
        {{"map", "load", "--json"},
         "error: map load: unknown option --json; the tool's own options go before the command, "
         "as in: bigdata-host --json ... map load",
         "Usage: bigdata-host map load"},
        {{"map", "ovex-id"},
         "error: map ovex-id: missing BI",
         "Usage: bigdata-host map ovex-id BI"},
        {{"map", "bi-id", "010x"},
         "error: map bi-id: OVEX: 010x is not a 32-bit decimal integer",
         "Usage: bigdata-host map bi-id OVEX"},
        {{"catalogue", "param-name", "1", "2147483648"},
         "error: catalogue param-name: POS: 2147483648 is not a 32-bit decimal integer",
         "Usage: bigdata-host catalogue param-name BI POS"},
        {{"bi", "report", "-x", "1"},
         "error: bi report: ID: -x is not a 32-bit decimal integer",
         "Usage: bigdata-host bi report ID [ARG...]"},
        {{"explain"}, "error: explain: missing ID", "Usage: bigdata-host explain ID [ARG...]"},
        {{"log", "send", "1", "--at"},
         "error: log send: --at: missing its value POS=VALUE",
         "Usage: bigdata-host log send [OPTIONS] BI"},
        {{"log", "send", "1", "2"},
         "error: log send: unexpected argument 2",
         "Usage: bigdata-host log send [OPTIONS] BI"},
        {{"run", "a", "b"},
         "error: run: unexpected argument b",
         "Usage: bigdata-host run [OPTIONS] [FILE]"},
        {{"--property", "x", "check"}, "error: --property: takes NAME=VALUE, not x", kToolUsage},
        {{"help", "bogus"}, "error: unknown command: bogus", kToolUsage},
        // Bytes that are not UTF-8 become U+FFFD, as in JSON mode.
        {{"\xff"}, "error: unknown command: \xef\xbf\xbd", kToolUsage},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const ToolSession::Run run = ToolSession::RunApart(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << Joined(run.out);
        // Compares the complete list, so a further line on standard error fails the case as well.
        EXPECT_EQ(run.err, Lines({c.error, c.usage, kMoreHelp}));
    }
    // JSON mode keeps everything on standard output, one error line.
    const ToolSession::Run json = ToolSession::RunApart({"--json", "bogus"});
    // The status stays 2 as in text mode; the usage line and the pointer to --help are left out.
    EXPECT_EQ(json.status, 2);
    EXPECT_EQ(json.out, Lines({R"({"error":"unknown command: bogus"})"}));
    EXPECT_TRUE(json.err.empty()) << Joined(json.err);
}

// Run mode parses each line with the same subcommands: the same errors (named by their line)
// and the same help.
TEST_F(HostToolCliTest, RunModeAnswersAsOneCommandMode) {
    const Lines commands[] = {{"map", "ovex-id"},   {"map", "bi-id", "1.5"},
                              {"map", "frob"},      {"log", "send", "1", "--at", "0"},
                              {"help", "map"},      {"log", "get", "--help"},
                              {"bi", "report", "x"}};
    Lines expected;
    std::string input;
    for (const Lines& words : commands) {
        Lines args = {"--json"};
        args.insert(args.end(), words.begin(), words.end());
        const Lines out = ToolSession::RunApart(args).out;
        ASSERT_EQ(out.size(), 1u) << Joined(out);
        const std::string error = R"({"error":")";
        const std::string line = "line " + std::to_string(expected.size() + 1) + ": ";
        expected.push_back(out[0].rfind(error, 0) == 0 ? error + line + out[0].substr(error.size())
                                                       : out[0]);
    }
    // One line per command: the words joined by blanks.
    for (const Lines& words : commands) {
        std::string line;
        for (const auto& word : words) line += (line.empty() ? "" : " ") + word;
        input += line + "\n";
    }
    const ToolSession::Run run = ToolSession::RunApart({"--json", "run"}, input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
}

TEST_F(HostToolCliTest, TextModeNamesLevelsAndReasonsAndHintsWhatIsNotLoaded) {
    // Event 500 is mapped to Ovex id 77 here and gets type 4 in the catalogue below. Event 501 is
    // in neither file and stands for an unlisted event in the rest of the test.
    config.WriteMap(MapFile(MapEntry("500", "77")));
    config.WriteCatalogue(R"(<?xml version="1.0"?>
<EventList>
  <Event id="500" type="4" isBase="0" level="low"/>
</EventList>
)");
    // One command starts with nothing loaded: the answer, and a hint on standard error.
    const ToolSession::Run lookup = ToolSession::RunApart(Options({"map", "ovex-id", "500"}));
    // An answer from empty tables still counts as success. The warning goes to standard error, so
    // a caller that reads standard output gets the answer alone.
    EXPECT_EQ(lookup.status, 0);
    EXPECT_EQ(lookup.out, Lines({"=> -1"}));
    // The shell's printf repeats its format for each argument, so `%s\n` makes one input line out
    // of each quoted command, and `map load` runs before the lookup.
    const std::string suggested =
        "printf '%s\\n' 'map load' 'map ovex-id 500' | bigdata-host "
        "--config-root " +
        config.Root().string() + " run";
    EXPECT_EQ(lookup.err,
              Lines({"hint: the report map is not loaded: each bigdata-host command starts with "
                     "nothing loaded, so this answer comes from empty tables",
                     "hint: --init loads both files first as a host's start-up does, as in: "
                     "bigdata-host --init --config-root " +
                         config.Root().string() + " map ovex-id 500",
                     "hint: or give `map load` first in run mode, as in: " + suggested}));
    // The suggested commands run as they stand and give the loaded answer.
    const auto runSuggested = [](const std::string& hint) {
        // Takes what follows `as in: `, which is 7 characters long, and puts the path of the built
        // tool in place of its name. `bigdata-host` has 12 characters, so tool + 12 keeps the
        // blank that separates the path from the arguments.
        const std::string command = hint.substr(hint.find("as in: ") + 7);
        const size_t tool = command.find("bigdata-host ");
        return Shell(command.substr(0, tool) + BIGDATA_HOST_TOOL + command.substr(tool + 12));
    };
    const Lines started = runSuggested(lookup.err[1]);
    ASSERT_GE(started.size(), 2u);
    // Whatever --init prints while it loads is passed over: the last two lines are the answer and
    // the exit line from Shell.
    EXPECT_EQ(Lines(started.end() - 2, started.end()), Lines({"=> 77", "exit 0"}))
        << Joined(started);
    EXPECT_EQ(runSuggested(lookup.err[2]),
              Lines({"> map load", "=> true", "> map ovex-id 500", "=> 77", "exit 0"}));
    // Words with quotes and blanks come back through both the shell and run mode.
    const ToolSession::Run quoted =
        ToolSession::RunApart(Options({"--plugin", "Big Data", "router", "can-bi", "it's \"$x"}));
    ASSERT_EQ(quoted.err.size(), 3u) << Joined(quoted.err);
    // The word `it's "$x` is quoted twice. For run mode it goes into double quotes, with a
    // backslash before the inner quote and the dollar sign; for the shell the whole command goes
    // into single quotes, where the apostrophe becomes `'\''`.
    EXPECT_TRUE(Has(quoted.err,
                    "'router init' 'router can-bi \"it'\\''s \\\"\\$x\"' | "
                    "bigdata-host --config-root"))
        << Joined(quoted.err);
    EXPECT_TRUE(Has(quoted.err, " --plugin 'Big Data' run")) << Joined(quoted.err);
    // Runs both forms, --init and the printf pipe, to show that each level of quoting is undone
    // again. A word split in two would give a usage error in place of the answer expected here.
    for (const std::string& hint : {quoted.err[1], quoted.err[2]}) {
        const Lines again = runSuggested(hint);
        ASSERT_GE(again.size(), 2u);
        EXPECT_EQ(Lines(again.end() - 2, again.end()),
                  Lines({"=> true (not in the report map: allowed by default)", "exit 0"}))
            << Joined(again);
    }
    // In JSON the reason and the hints are lines of their own before the result, each object
    // of one member; nothing goes to standard error.
    const ToolSession::Run json =
        ToolSession::RunApart(Options({"--json", "router", "can-bi", "500"}));
    EXPECT_TRUE(json.err.empty()) << Joined(json.err);
    // One reason, three hints and the result. Of the third hint, out[3], just its presence is
    // checked here, through this count.
    ASSERT_EQ(json.out.size(), 5u) << Joined(json.out);
    EXPECT_EQ(json.out[0], R"({"reason":"not in the report map: allowed by default"})");
    // This question draws on both files, so the hint names both; `map ovex-id` above was told
    // about the report map alone.
    EXPECT_EQ(
        json.out[1].rfind(R"({"hint":"the report map and the event catalogue are not loaded)", 0),
        0u)
        << json.out[1];
    EXPECT_EQ(json.out[2].rfind(R"({"hint":"--init loads both files first)", 0), 0u) << json.out[2];
    EXPECT_EQ(json.out[4], R"({"result":true})");
    // With --init the tables are loaded: the loaded answer and no hint.
    EXPECT_EQ(
        ToolSession::RunApart(Options({"--json", "--quiet", "--init", "router", "can-bi", "500"}))
            .out,
        Lines({R"({"reason":"the report map's BI switch for it is on"})", R"({"result":true})"}));

    // Comments and blank lines of run mode's input stay in the transcript, for a person.
    const std::string input =
        "router init\n# NeedReportOvex\nrouter need-ovex 500\nrouter need-ovex 501\n\n"
        "router can-bi 500\nrouter can-ulsdk 501\nbi report 500 x\nbi report 501\nmap reload\n";
    // Without a region property the router asks for the overseas bit: type 4 has bit 4 but not bit
    // 2 (4 & 2 is 0), so need-ovex answers false for event 500. Naming BigData second checks that
    // a later --plugin adds to the first instead of replacing it.
    const ToolSession::Run run =
        ToolSession::RunApart(Options({"--plugin", "Other", "--plugin", "BigData", "run"}), input);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty()) << Joined(run.err);  // no hint in run mode
    // Pins the complete transcript, order included: the echoed command, then its log or event
    // lines, then the answer. Note that `bi report 500` sends the event as 77 although need-ovex
    // answers false for it, while 501 is not sent because the map does not list it.
    EXPECT_EQ(run.out,
              Lines({"> router init",
                     "log info: BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)",
                     "log info: BigDataXMLReader end, managerInfoMap size 1 ovexInfoMap size "
                     "0(BigDataXMLReader::GetKtDataXmlInfo)",
                     "=> done",
                     "# NeedReportOvex",
                     "> router need-ovex 500",
                     "=> false (type 4 lacks the overseas bit (2))",
                     "> router need-ovex 501",
                     "=> false (the catalogue does not list it, so type 0 lacks the overseas bit "
                     "(2))",
                     "",
                     "> router can-bi 500",
                     "=> true (the report map's BI switch for it is on)",
                     "> router can-ulsdk 501",
                     "=> true (not in the report map: allowed by default)",
                     "> bi report 500 x",
                     "event 77 reached the event service",
                     "    \"\" = \"x\"",
                     "    no time",
                     "=> true (sent as Ovex event 77)",
                     "> bi report 501",
                     "=> false (not sent: the report map does not list 501)",
                     "> map reload",
                     "=> true"}))
        << Joined(run.out);
    // JSON mode prints nothing for them: one line per command still.
    const ToolSession::Run comments =
        ToolSession::RunApart(Options({"--json", "run"}), "# a note\n\nmap load\n");
    EXPECT_EQ(comments.out, Lines({R"({"result":true})"})) << Joined(comments.out);

    // The second plugin counts too: in China the event goes to Ovex.
    const ToolSession::Run china =
        ToolSession::RunApart(Options({"--plugin", "Other", "--plugin", "BigData", "--property",
                                       "KTLoginGuide=china", "run"}),
                              "router init\nrouter need-ovex 500\nexplain 500\n");
    // The files are the same as before; the property alone changes the region. Type 4 now has the
    // bit that is asked for (4 & 4 is 4), so the answer for event 500 turns to true.
    EXPECT_TRUE(Has(china.out,
                    "=> true (plugin \"BigData\" present, type 4 has the China bit (4), "
                    "mapped to Ovex id 77)"))
        << Joined(china.out);
    // The last line of the output is the answer to `explain 500`, the last command of the input.
    EXPECT_EQ(china.out.back(), "=> true (NeedReportOvex)");
}

// scripts/run-example.sh, the README's main job, on this build's tool: a transcript that a
// newcomer can follow without reading the script.
TEST(HostToolExampleTest, TranscriptShowsSectionsAndEveryAnswersReason) {
    const Lines out = Shell(std::string("BIGDATA_HOST='") + BIGDATA_HOST_TOOL + "' bash '" +
                            BIGDATA_EXAMPLE_ROOT + "/../scripts/run-example.sh' 2>&1");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "exit 0") << Joined(out);
    for (const char* heading :
         {"=== How to read this", "=== 1. ", "=== 2. ", "=== 3. The router in the China region",
          "=== 4. The same questions in the overseas region"}) {
        EXPECT_TRUE(Has(out, heading)) << heading << "\n" << Joined(out);
    }
    // Every router question and every event sent carries its reason; init says it is done; log
    // levels have names.
    std::map<std::string, std::vector<std::string>> answers;  // command: its answers in order
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        const std::string& line = out[i];
        EXPECT_EQ(line.find("null"), std::string::npos) << line;
        EXPECT_EQ(line.find("log["), std::string::npos) << line;
        if (line.rfind("log ", 0) == 0) {
            EXPECT_TRUE(line.rfind("log info: ", 0) == 0) << line;
        }
        if (line.rfind("> ", 0) != 0) continue;
        // The answer follows the command's own lines.
        size_t at = i + 1;
        while (at < out.size() && out[at].rfind("=>", 0) != 0 && out[at].rfind("> ", 0) != 0) ++at;
        ASSERT_LT(at, out.size()) << line;
        const std::string& answer = out[at];
        const bool init = line.size() > 5 && line.compare(line.size() - 5, 5, " init") == 0;
        if (init) {
            EXPECT_EQ(answer, "=> done") << line;
        } else if (line.rfind("> router ", 0) == 0 || line.rfind("> bi report", 0) == 0 ||
                   line.rfind("> log send", 0) == 0 || line.rfind("> explain", 0) == 0) {
            EXPECT_TRUE(answer.rfind("=> true (", 0) == 0 || answer.rfind("=> false (", 0) == 0)
                << line << "\n"
                << answer;
            EXPECT_EQ(answer.back(), ')') << answer;
        }
        answers[line.substr(2)].push_back(answer);
    }
    // The example config's answers: China, then overseas.
    const std::pair<const char*, Lines> expected[] = {
        {"router need-ovex 619001201",
         {"=> true (plugin \"BigData\" present, type 4 has the China bit (4), mapped to Ovex id "
          "7100002)",
          "=> false (type 4 lacks the overseas bit (2))"}},
        {"router need-ovex 619003006",
         {"=> false (type 2 lacks the China bit (4))",
          "=> true (plugin \"BigData\" present, type 2 has the overseas bit (2), mapped to Ovex "
          "id 7100003)"}},
        {"router need-ovex 619099999",
         {"=> false (the catalogue does not list it, so type 0 lacks the China bit (4))",
          "=> false (the catalogue does not list it, so type 0 lacks the overseas bit (2))"}},
        {"router can-bi 619001201",
         {"=> false (the report map's BI switch for it is off)",
          "=> false (the report map's BI switch for it is off)"}},
        {"router can-bi 619099999",
         {"=> true (not in the report map: allowed by default)",
          "=> true (not in the report map: allowed by default)"}},
        {"bi report 619001200 5.2.0 0", {"=> true (sent as Ovex event 7100001)"}},
    };
    for (const auto& [command, results] : expected) {
        EXPECT_EQ(answers[command], results) << command;
    }
    // The notes of the command lists show between the commands.
    EXPECT_TRUE(Has(out, "# NeedReportOvex: must the event go to Ovex?")) << Joined(out);
    EXPECT_TRUE(Has(out, "event 7100001 reached the event service")) << Joined(out);
    EXPECT_TRUE(Has(out, "event 7100003 reached the event service")) << Joined(out);

    // Every table a log line names (managerInfoMap) and every reserved name a record carries
    // (NuAppVersion__) is explained in the legend or in a note.
    const std::regex named(R"(\w+(InfoMap|__)\b)");
    std::set<std::string> shown;
    std::set<std::string> explained;
    bool legend = false;
    for (const std::string& line : out) {
        if (line.rfind("=== ", 0) == 0) legend = line == "=== How to read this";
        const bool note = line.rfind("#", 0) == 0 || (legend && line.rfind("  ", 0) == 0);
        for (auto it = std::sregex_iterator(line.begin(), line.end(), named);
             it != std::sregex_iterator(); ++it) {
            (note ? explained : shown).insert(it->str());
        }
    }
    EXPECT_FALSE(shown.empty());
    for (const std::string& name : shown) {
        EXPECT_EQ(explained.count(name), 1u) << name << " is shown but never explained";
    }
}

TEST_F(HostToolCliTest, QuietDropsTheLibrarysLogLines) {
    // Without the map file `map load` logs an error, so the test covers an error line as well as
    // the info lines of `catalogue load`.
    std::filesystem::remove(config.MapPath());
    const std::string input = "map load\ncatalogue load\n";
    const ToolSession::Run loud = ToolSession::RunApart(Options({"run"}), input);
    EXPECT_TRUE(Has(loud.out, "log error: bigdata_map.xml not exists in: ")) << Joined(loud.out);
    EXPECT_TRUE(Has(loud.out, "log info: BigDataXMLReader begin")) << Joined(loud.out);
    for (const Lines& mode : {Lines{"--quiet"}, Lines{"--quiet", "--json"}}) {
        Lines args = Options(mode);
        args.push_back("run");
        const ToolSession::Run quiet = ToolSession::RunApart(args, input);
        EXPECT_EQ(quiet.status, 0);
        // One test for both modes: a log line starts with `log ` in text and with `{"log"` in
        // JSON.
        const bool anyLog = std::any_of(quiet.out.begin(), quiet.out.end(), [](const auto& line) {
            return line.rfind("log ", 0) == 0 || line.rfind("{\"log\"", 0) == 0;
        });
        EXPECT_FALSE(anyLog) << Joined(quiet.out);
        // Two commands are run. Text mode prints an echo and an answer for each, which makes 4
        // lines; JSON mode prints the answers alone, which makes 2. The mode with one option is
        // the text one.
        EXPECT_EQ(quiet.out.size(), mode.size() == 1 ? 4u : 2u) << Joined(quiet.out);
    }
}

TEST_F(HostToolCliTest, StrictRunFailsWhenAnyCommandFailed) {
    config.WriteMap(MapFile(MapEntry("500", "77")));
    // Each input is run twice; without --strict the status must be 0 whatever the commands did.
    struct Case {
        const char* input;
        int strict;  // the exit status with --strict; 0 without
    };
    // In the second case the bad command stands between two good ones, so a later success must not
    // clear an earlier failure. A line that cannot be split into words, like the one with the open
    // quote, counts as a failed command too.
    const Case cases[] = {
        {"map load\nmap ovex-id 500\n", 0},
        {"map load\nbogus\nmap ovex-id 500\n", 1},
        {"map ovex-id \"unclosed\n", 1},
        {"check\n", 1},  // no catalogue: check gives false
        {"map ovex-id\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ToolSession::RunApart(Options({"--json", "run"}), c.input).status, 0);
        const ToolSession::Run strict =
            ToolSession::RunApart(Options({"--json", "run", "--strict"}), c.input);
        EXPECT_EQ(strict.status, c.strict) << Joined(strict.out);
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces these sanitizers through the two macros above, Clang through __has_feature. The
// call to __has_feature has an #if of its own, because a compiler that lacks it could not parse
// the call even behind a `&&`.
#define BIGDATA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BIGDATA_SANITIZED 1
#endif
#endif

// What a first try without the right words gets: no command at all is a usage error with the
// whole help on standard error; a check that finds no config names --config-root.
TEST_F(HostToolCliTest, FirstTriesSayWhatToType) {
    const ToolSession::Run bare = ToolSession::RunApart({});
    EXPECT_EQ(bare.status, 2);
    EXPECT_TRUE(bare.out.empty()) << Joined(bare.out);
    ASSERT_FALSE(bare.err.empty());
    EXPECT_EQ(bare.err.front(), "error: missing COMMAND");
    EXPECT_TRUE(Has(bare.err, "Usage: bigdata-host [OPTIONS] COMMAND")) << Joined(bare.err);
    EXPECT_TRUE(Has(bare.err, "  explain ID [ARG...]")) << Joined(bare.err);
    EXPECT_EQ(ToolSession::RunApart({"--json", "--quiet"}).out,
              Lines({R"({"error":"missing COMMAND"})"}));

    const std::string hint = "hint: no config file in " + (config.Root() / "config").string() +
                             "; --config-root DIR reads DIR/config/ instead";
    const ToolSession::Run nothing = ToolSession::RunApart(Options({"--quiet", "check"}));
    EXPECT_EQ(nothing.status, 1);
    EXPECT_TRUE(Has(nothing.err, hint)) << Joined(nothing.err);
    // Where the files are, the hint would mislead.
    config.WriteMap(MapFile(MapEntry("619001200", "901")));
    const ToolSession::Run found = ToolSession::RunApart(Options({"--quiet", "check"}));
    EXPECT_FALSE(Has(found.err, "hint:")) << Joined(found.err);
}

// Help at any width from 20 to 200 columns: no line wider, no character lost, and every line of
// an option's item, continuations included, indented.
TEST(HostToolHelpTest, HelpWrapsToEveryWidth) {
    const auto nonBlank = [](const Lines& lines) {
        std::string text;
        for (const std::string& line : lines) {
            for (const char c : line) {
                if (c != ' ') text += c;
            }
        }
        return text;
    };
    for (const std::string command : {"--help", "log send --help", "help check"}) {
        const auto help = [&command](int width) {
            Lines lines =
                Shell("COLUMNS=" + std::to_string(width) + " " + BIGDATA_HOST_TOOL + " " + command);
            lines.pop_back();  // the exit status
            return lines;
        };
        const std::string whole = nonBlank(help(9999));
        for (const int width : {20, 23, 30, 35, 40, 50, 51, 60, 72, 80, 101, 120, 160, 200}) {
            SCOPED_TRACE(command + " at " + std::to_string(width) + " columns");
            const Lines lines = help(width);
            EXPECT_EQ(nonBlank(lines), whole);
            bool inOptions = false;
            for (const std::string& line : lines) {
                EXPECT_LE(line.size(), static_cast<size_t>(width)) << line;
                if (line.empty()) inOptions = false;
                if (inOptions) {
                    EXPECT_EQ(line[0], ' ') << line;
                }
                if (line == "Options:") inOptions = true;
            }
        }
    }
}

// The manual page is the tool's reference: each option and each command (with each verb) that the
// help lists is an item of its own there, and the page has the sections a reader looks for.
TEST(HostToolManualPageTest, NamesEveryOptionAndCommandTheHelpLists) {
    std::ifstream file(BIGDATA_MANUAL_PAGE);
    ASSERT_TRUE(file) << BIGDATA_MANUAL_PAGE;
    // The heads of the page's items (the line after each .TP), and its section names, as a
    // reader sees them: no font changes, no quotes around macro arguments, "\-" as "-".
    Lines heads;
    Lines sections;
    bool head = false;
    for (std::string line; std::getline(file, line);) {
        std::string plain;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line.compare(i, 2, "\\f") == 0 && i + 2 < line.size()) {
                i += 2;
            } else if (line.compare(i, 2, "\\-") == 0) {
                plain += '-';
                ++i;
            } else if (line[i] != '"') {
                plain += line[i];
            }
        }
        const std::string macro = plain.substr(0, plain.find(' '));
        const std::string text = plain.find(' ') == std::string::npos
                                     ? std::string()
                                     : plain.substr(plain.find(' ') + 1);
        if (head) heads.push_back(" " + text + " ");
        head = macro == ".TP";
        if (macro == ".SH") sections.push_back(text);
    }
    const auto hasHead = [&heads](const std::string& start, bool atStart) {
        return std::any_of(heads.begin(), heads.end(), [&](const std::string& each) {
            const size_t at = each.find(start);
            return at != std::string::npos && (!atStart || at == 0);
        });
    };

    // Commands, verbs and options from the help of the tool, of each command and of each verb.
    const auto listed = [](const Lines& words, const std::string& section) {
        const Lines out = ToolSession::RunApart(words).out;
        Lines names;
        bool in = false;
        for (const std::string& line : out) {
            if (line.empty()) in = false;
            if (in && line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') {
                names.push_back(line.substr(2, line.find(' ', 2) - 2));
            }
            if (line == section + ":") in = true;
        }
        return names;
    };
    Lines options;
    const auto addOptions = [&](Lines words) {
        words.push_back("--help");
        for (const std::string& names : listed(words, "Options")) {
            for (size_t from = 0; from < names.size();) {
                const size_t comma = std::min(names.find(',', from), names.size());
                options.push_back(names.substr(from, comma - from));
                from = comma + 1;
            }
        }
    };
    addOptions({});
    size_t commands = 0;
    for (const std::string& command : listed({"--help"}, "Commands")) {
        ++commands;
        const Lines verbs = listed({command, "--help"}, "Verbs");
        if (verbs.empty()) {
            EXPECT_TRUE(hasHead(" " + command + " ", true)) << command;
            addOptions({command});
        }
        for (const std::string& verb : verbs) {
            EXPECT_TRUE(hasHead(" " + command + " " + verb + " ", true)) << command << " " << verb;
            addOptions({command, verb});
        }
    }
    EXPECT_GE(commands, 9u);  // the help was read: map ... run
    EXPECT_GE(options.size(), 10u);
    for (const std::string& option : options) {
        EXPECT_TRUE(hasHead(" " + option + " ", false)) << option;
    }
    for (const std::string section :
         {"OPTIONS", "COMMANDS", "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES", "SEE ALSO"}) {
        EXPECT_NE(std::find(sections.begin(), sections.end(), section), sections.end()) << section;
    }
}

// A map too large for the memory the tool may take: the command ends in an error, the tool goes on.
TEST_F(HostToolCliTest, CommandThatRunsOutOfMemoryIsAnError) {
#ifdef BIGDATA_SANITIZED
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit, and "
                    "its allocator aborts instead of throwing std::bad_alloc";
#endif
    constexpr unsigned long long kLimit = 256ull << 20;
    {
        std::ofstream map(config.MapPath(), std::ios::binary);
        map << "<?xml version=\"1.0\"?>\n<bigdataMap>\n";
        const std::string entry = MapEntry("619001200", "901");
        for (unsigned long long written = 0; written < kLimit / 4; written += entry.size()) {
            map << entry;
        }
        map << "</bigdataMap>\n";
    }
    const ToolSession::Run one =
        ToolSession::RunApart(Options({"--json", "map", "load"}), "", kLimit);
    EXPECT_EQ(one.status, 1) << Joined(one.err);
    EXPECT_EQ(one.out, Lines({R"({"error":"out of memory"})"})) << Joined(one.err);

    const ToolSession::Run run =
        ToolSession::RunApart(Options({"run"}), "map load\nmap is-bi-mapped 619001200\n", kLimit);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Lines({"> map load", "> map is-bi-mapped 619001200", "=> false"}));
    EXPECT_EQ(run.err, Lines({"error: line 1: out of memory"}));

    // check tells it as a finding of the file, not as an error of the command.
    const ToolSession::Run check =
        ToolSession::RunApart(Options({"--json", "--quiet", "check"}), "", kLimit);
    EXPECT_EQ(check.status, 1) << Joined(check.err);
    ASSERT_FALSE(check.out.empty());
    EXPECT_TRUE(
        check.out.front().rfind(
            R"({"finding":{"file":")" + config.MapPath().string() +
                R"(","line":0,"severity":"error","message":"the report map is too large for memory)",
            0) == 0)
        << Joined(check.out);
    EXPECT_FALSE(Has(check.out, R"({"error":)")) << Joined(check.out);
    EXPECT_EQ(check.out.back(), R"({"result":false})");

    // Under the same limit a small map loads: the limit leaves the tool room to work.
    config.WriteMap(MapFile(MapEntry("619001200", "901")));
    EXPECT_EQ(ToolSession::RunApart(Options({"--json", "map", "load"}), "", kLimit).out,
              Lines({R"({"result":true})"}));
}

}  // namespace
