// End-to-end tests of bigdata-host's command line: help, version, errors and hints, the options
// --quiet and run --strict, and commands that throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolSession.h"

namespace {

using Lines = std::vector<std::string>;
using testsupport::MapEntry;
using testsupport::MapFile;

constexpr char kMoreHelp[] = "Run with --help for more information.";

std::string Joined(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

bool Has(const Lines& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

class HostToolCliTest : public ::testing::Test {
  protected:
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
    const Lines usage = [&] {
        Lines found;
        for (const auto& line : help.out) {
            if (line.find("Usage") != std::string::npos) found.push_back(line);
        }
        return found;
    }();
    EXPECT_EQ(usage, Lines({"Usage: bigdata-host [OPTIONS] [COMMAND]"})) << Joined(help.out);
    EXPECT_TRUE(Has(help.out, "--plugin NAME ...  ")) << Joined(help.out);
    EXPECT_TRUE(Has(help.out, "  run  ")) << Joined(help.out);

    for (const char* flag : {"--version", "-V"}) {
        const ToolSession::Run version = ToolSession::RunApart({flag});
        EXPECT_EQ(version.status, 0) << flag;
        EXPECT_EQ(version.out, Lines({"bigdata-host " BIGDATA_PROJECT_VERSION})) << flag;
    }

    // A group alone, its --help and `help GROUP` all list its verbs, one line each.
    const ToolSession::Run map = ToolSession::RunApart({"map"});
    EXPECT_EQ(map.status, 0);
    for (const char* verb : {"load", "reload", "ovex-id", "bi-id", "is-bi-mapped", "is-ovex-mapped",
                             "ulsdk", "bi"}) {
        EXPECT_TRUE(Has(map.out, std::string("  ") + verb + " ")) << verb << "\n"
                                                                  << Joined(map.out);
    }
    for (const Lines& args : {Lines{"map", "--help"}, Lines{"help", "map"}}) {
        EXPECT_EQ(ToolSession::RunApart(args).out, map.out) << args[0] << " " << args[1];
    }

    // A verb's help, though the verb itself needs an argument.
    const ToolSession::Run send = ToolSession::RunApart({"log", "send", "--help"});
    EXPECT_EQ(send.status, 0);
    EXPECT_TRUE(Has(send.out, "Usage: bigdata-host log send [OPTIONS] BI")) << Joined(send.out);
    EXPECT_TRUE(Has(send.out, "--json-params")) << Joined(send.out);
    EXPECT_EQ(ToolSession::RunApart({"help", "log", "send"}).out, send.out);
}

struct ErrorCase {
    Lines args;
    int status;
    std::string error;  // the first line on standard error
};

TEST_F(HostToolCliTest, ErrorsGoToStandardErrorWithCli11Status) {
    const ErrorCase cases[] = {
        {{"--bogus"}, 109, "error: unknown option --bogus"},
        {{"bogus"}, 109, "error: unknown command: bogus"},
        {{"map", "frob", "x"}, 109, "error: unknown command: map frob x"},
        {{"--plugin", "A", "B"}, 109, "error: unknown command: B"},
        {{"map", "load", "extra"}, 109, "error: map load: unexpected argument extra"},
        {{"map", "load", "--json"},
         109,
         "error: map load: unknown option --json; the tool's own options go before the command, "
         "as in: bigdata-host --json ... map load"},
        {{"map", "ovex-id"}, 106, "error: map ovex-id: BI is required"},
        {{"map", "bi-id", "010x"}, 105, "error: map bi-id: OVEX: 010x is not a 32-bit decimal integer"},
        {{"catalogue", "param-name", "1", "2147483648"},
         105,
         "error: catalogue param-name: POS: 2147483648 is not a 32-bit decimal integer"},
        {{"--property", "x", "check"}, 105, "error: --property: takes NAME=VALUE, not x"},
        {{"help", "bogus"}, 109, "error: unknown command: bogus"},
        // Bytes that are not UTF-8 become U+FFFD, as in JSON mode.
        {{"\xff"}, 109, "error: unknown command: \xef\xbf\xbd"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const ToolSession::Run run = ToolSession::RunApart(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.out.empty()) << Joined(run.out);
        EXPECT_EQ(run.err, Lines({c.error, kMoreHelp}));
    }
    // JSON mode keeps everything on standard output, one error line.
    const ToolSession::Run json = ToolSession::RunApart({"--json", "bogus"});
    EXPECT_EQ(json.status, 109);
    EXPECT_EQ(json.out, Lines({R"({"error":"unknown command: bogus"})"}));
    EXPECT_TRUE(json.err.empty()) << Joined(json.err);
}

// Run mode parses each line with the same subcommands: the same errors and the same help.
TEST_F(HostToolCliTest, RunModeAnswersAsOneCommandMode) {
    const Lines commands[] = {{"map", "ovex-id"},     {"map", "bi-id", "1.5"}, {"map", "frob"},
                              {"log", "send", "1", "--at", "0"}, {"help", "map"}, {"log", "get", "--help"},
                              {"bi", "report", "x"}};
    Lines expected;
    std::string input;
    for (const Lines& words : commands) {
        Lines args = {"--json"};
        args.insert(args.end(), words.begin(), words.end());
        const Lines out = ToolSession::RunApart(args).out;
        ASSERT_EQ(out.size(), 1u) << Joined(out);
        expected.push_back(out[0]);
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
    config.WriteMap(MapFile(MapEntry("500", "77")));
    config.WriteCatalogue(R"(<?xml version="1.0"?>
<EventList>
  <Event id="500" type="4" isBase="0" level="low"/>
</EventList>
)");
    // One command starts with nothing loaded: the answer, and a hint on standard error.
    const ToolSession::Run lookup = ToolSession::RunApart(Options({"map", "ovex-id", "500"}));
    EXPECT_EQ(lookup.status, 0);
    EXPECT_EQ(lookup.out, Lines({"=> -1"}));
    ASSERT_EQ(lookup.err.size(), 1u);
    EXPECT_NE(lookup.err[0].find("hint: nothing is loaded"), std::string::npos) << lookup.err[0];
    EXPECT_NE(lookup.err[0].find("`map load` first in run mode"), std::string::npos);

    const ToolSession::Run run = ToolSession::RunApart(
        Options({"--plugin", "Other", "--plugin", "BigData", "run"}),
        "router init\nrouter need-ovex 500\nrouter need-ovex 501\nrouter can-bi 500\n"
        "map reload\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty()) << Joined(run.err);  // no hint in run mode
    EXPECT_EQ(
        run.out,
        Lines({"> router init", "log info: BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)",
               "log info: BigDataXMLReader end, managerInfoMap size 1 ovexInfoMap size "
               "0(BigDataXMLReader::GetKtDataXmlInfo)",
               "=> done", "> router need-ovex 500",
               "=> false (type 4 lacks bit 2 of the overseas region)", "> router need-ovex 501",
               "=> false (type 0 lacks bit 2 of the overseas region)", "> router can-bi 500",
               "=> true (the entry's BI switch)", "> map reload", "=> true"}))
        << Joined(run.out);

    // The second plugin counts too: in China the event goes to Ovex.
    const ToolSession::Run china = ToolSession::RunApart(Options(
        {"--plugin", "Other", "--plugin", "BigData", "--property", "KTLoginGuide=china", "run"}),
        "router init\nrouter need-ovex 500\n");
    EXPECT_TRUE(Has(china.out, "=> true (plugin present, type has bit 4, event mapped)"))
        << Joined(china.out);
}

TEST_F(HostToolCliTest, QuietDropsTheLibrarysLogLines) {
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
        const bool anyLog = std::any_of(quiet.out.begin(), quiet.out.end(), [](const auto& line) {
            return line.rfind("log ", 0) == 0 || line.rfind("{\"log\"", 0) == 0;
        });
        EXPECT_FALSE(anyLog) << Joined(quiet.out);
        EXPECT_EQ(quiet.out.size(), mode.size() == 1 ? 4u : 2u) << Joined(quiet.out);
    }
}

TEST_F(HostToolCliTest, StrictRunFailsWhenAnyCommandFailed) {
    config.WriteMap(MapFile(MapEntry("500", "77")));
    struct Case {
        const char* input;
        int strict;  // the exit status with --strict; 0 without
    };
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
#define BIGDATA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BIGDATA_SANITIZED 1
#endif
#endif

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

    const ToolSession::Run run = ToolSession::RunApart(
        Options({"run"}), "map load\nmap is-bi-mapped 619001200\n", kLimit);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Lines({"> map load", "> map is-bi-mapped 619001200", "=> false"}));
    EXPECT_EQ(run.err, Lines({"error: out of memory"}));

    // Under the same limit a small map loads: the limit leaves the tool room to work.
    config.WriteMap(MapFile(MapEntry("619001200", "901")));
    EXPECT_EQ(ToolSession::RunApart(Options({"--json", "map", "load"}), "", kLimit).out,
              Lines({R"({"result":true})"}));
}

}  // namespace
