// End-to-end tests of bigdata-host in run mode: the JSON lines it prints for each command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolSession.h"

namespace {

using Lines = std::vector<std::string>;
using testsupport::MapEntry;
using testsupport::MapFile;

// True when `actual` matches `expected`, in which "<ROOT>" stands for `root`, "<INT>" for any
// integer and "<TS>" for fourteen digits.
bool Matches(const std::string& actual, const std::string& expected, const std::string& root) {
    // Two cursors walk the strings side by side, `a` in the printed line and `e` in the pattern. A
    // placeholder moves each cursor by its own length; any other character must be equal and moves
    // both by one.
    size_t a = 0;
    size_t e = 0;
    while (e < expected.size()) {
        // The count passed to `compare` is cut at the end of the string, so a pattern with fewer
        // than six characters left is simply unequal here and goes on to the branches below.
        if (expected.compare(e, 6, "<ROOT>") == 0) {
            // `a` grows only over characters that were found in `actual`, so it is at most
            // `actual.size()`, where `compare` still works on an empty rest instead of throwing.
            if (actual.compare(a, root.size(), root) != 0) return false;
            a += root.size();
            e += 6;
        } else if (expected.compare(e, 5, "<INT>") == 0 || expected.compare(e, 4, "<TS>") == 0) {
            // The second character tells the two placeholders apart: `<TS>` has a T there, `<INT>`
            // an I.
            const bool stamp = expected[e + 1] == 'T';
            const size_t start = a;
            // A minus sign is stepped over for `<INT>` alone. A time stamp that starts with one
            // stops the digit loop at once and fails the count below.
            if (!stamp && a < actual.size() && actual[a] == '-') ++a;
            while (a < actual.size() && std::isdigit(static_cast<unsigned char>(actual[a]))) ++a;
            const size_t digits = a - start;
            // All adjoining digits have been taken by now, so a stamp of fifteen digits fails as
            // one of thirteen does; 20240305070809 has the fourteen wanted.
            if (stamp ? digits != 14 : digits == 0) return false;
            e += stamp ? 4 : 5;
        } else {
            if (a >= actual.size() || actual[a] != expected[e]) return false;
            ++a;
            ++e;
        }
    }
    // The pattern is used up; text left over in the printed line, such as an additional JSON
    // member, is a mismatch too.
    return a == actual.size();
}

// Serves the failure messages: one line of output per row, indented by two spaces under its
// heading.
std::string Joined(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text += "  " + line + "\n";
    return text;
}

// googletest builds a new fixture object for each test, so every test has its own `config` member.
// Inside one test the folder is shared by all sessions and loop turns, and files written earlier
// stay until they are overwritten or removed.
class HostToolTest : public ::testing::Test {
  protected:
    // The same string goes to the tool as `--config-root` and replaces `<ROOT>` in expected lines,
    // so paths in the output can be compared although the folder differs between runs.
    std::string Root() const { return config.Root().string(); }

    // Puts the config root first and appends `extra`, which may hold further options, the words of
    // a command, or both. Command words have to come last in it, as in `{"--init", "map",
    // "is-bi-mapped", "1"}`.
    std::vector<std::string> Options(const Lines& extra = {}) const {
        Lines options = {"--config-root", Root()};
        options.insert(options.end(), extra.begin(), extra.end());
        return options;
    }

    // Compares whole outputs: the number of lines, their order and each line's text. A log line
    // more or less fails the test just as a wrong answer does.
    void ExpectLines(const Lines& actual, const Lines& expected) const {
        // The sizes are compared first because the loop indexes `expected` by positions of
        // `actual`; with unequal sizes it does not run at all.
        bool same = actual.size() == expected.size();
        for (size_t i = 0; same && i < actual.size(); ++i) {
            same = Matches(actual[i], expected[i], Root());
        }
        // One expectation for the whole list, so that a failure prints both outputs in full rather
        // than a single differing line.
        EXPECT_TRUE(same) << "actual:\n" << Joined(actual) << "expected:\n" << Joined(expected);
    }

    // Tests write the map and the catalogue through this member before the tool is told to load
    // them.
    testsupport::ConfigFolder config;
};

// Several tests lean on details here. The five events are the "size 5" in `kLoadLines`; 619001200
// names just one parameter, so a second value needs another source for its name; 500 names two, so
// a third value has none; and the types 4, 2, 6 and 0 of events 500 to 503 are the ones the region
// test goes through.
const std::string kCatalogue = R"(<?xml version="1.0"?>
<EventList>
  <Event id="619001200" type="6" isBase="1" level="high">
    <Param name="version" type="std::string"/>
  </Event>
  <Event id="500" type="4" isBase="0" level="low">
    <Param name="a" type="std::string"/>
    <Param name="b" type="int"/>
  </Event>
  <Event id="501" type="2" isBase="0" level="low"/>
  <Event id="502" type="6" isBase="0" level="low"/>
  <Event id="503" type="0" isBase="0" level="low"/>
</EventList>
)";

// What loading `kCatalogue` logs. The second line holds the event count and changes with that
// text; the first fits any catalogue and is used alone where the count differs. The array has to
// stay above `kCheckCases`, which copies its first element while the file's globals are
// initialised in the order of their definition.
const std::string kLoadLines[] = {
    R"~({"log":{"level":1,"text":"BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)"}})~",
    R"~({"log":{"level":1,"text":"BigDataXMLReader end, managerInfoMap size 5 ovexInfoMap size 0(BigDataXMLReader::GetKtDataXmlInfo)"}})~",
};

// Sends the same mapped id before and after `bi init`, then an unmapped one, to separate "nothing
// loaded yet" from "not in the map".
TEST_F(HostToolTest, BiEventIsNamedFromCatalogueThenBuiltInTable) {
    config.WriteMap(MapFile(MapEntry("619001200", "901")));
    config.WriteCatalogue(kCatalogue);
    ToolSession tool(Options());
    // The map file already lists 619001200, but no command has loaded it yet, so the report is
    // refused with the words used for an unknown id. No load lines appear either: reporting does
    // not load the files by itself.
    ExpectLines(tool.Send("bi report 619001200 1.0 0"),
                {R"~({"reason":"not sent: the report map does not list 619001200"})~",
                 R"~({"result":false})~"});
    ExpectLines(tool.Send("bi init"), {kLoadLines[0], kLoadLines[1], R"~({"result":null})~"});
    // Four values follow the id. The quotes keep `1.0 beta` one word, and the empty pair of quotes
    // still counts as a value, so `extra` lands on position 3. Position 0 takes its name from the
    // catalogue, position 1 from the built-in table, and positions 2 and 3 go out under an empty
    // name.
    ExpectLines(
        tool.Send("bi report 619001200 '1.0 beta' 0 \"\" extra"),
        {R"~({"event":{"id":901,"params":[["version","1.0 beta"],["install_result","0"],["",""],["","extra"]],"files":[],"time":null}})~",
         R"~({"reason":"sent as Ovex event 901"})~", R"~({"result":true})~"});
    // With the map loaded, the refusal now depends on the id alone; 619001201 differs from the
    // mapped one in its last digit.
    ExpectLines(tool.Send("bi report 619001201 1"),
                {R"~({"reason":"not sent: the report map does not list 619001201"})~",
                 R"~({"result":false})~"});
    // Refused reports are answers, not failures of the session, so it still ends with status 0.
    EXPECT_EQ(tool.Finish(), 0);
}

// The record explain shows: each position's name and where it comes from, for an event that the
// catalogue lists with one parameter and the built-in table names, and for one that neither names.
TEST_F(HostToolTest, ExplainTellsWhereEachParameterNameComesFrom) {
    config.WriteMap(MapFile(MapEntry("619001200", "901") + MapEntry("77", "902")));
    config.WriteCatalogue(kCatalogue);
    ToolSession tool(Options());
    const auto recordLines = [&tool](const std::string& command) {
        const Lines lines = tool.Send(command);
        Lines record;
        bool in = false;
        for (const std::string& line : lines) {
            if (line.find("BI channel record for") != std::string::npos) in = true;
            if (in) record.push_back(line);
        }
        return record;
    };
    ExpectLines(recordLines("explain 619001200 1.0 0 x"),
                {R"~({"explain":"  BI channel record for Ovex id 901:"})~",
                 R"~({"explain":"    0: \"version\" = \"1.0\" (catalogue)"})~",
                 R"~({"explain":"    1: \"install_result\" = \"0\" (built-in table)"})~",
                 R"~({"explain":"    2: \"\" = \"x\" (no name known)"})~",
                 R"~({"reason":"NeedReportOvex"})~", R"~({"result":false})~"});
    ExpectLines(recordLines("explain 77 a"),
                {R"~({"explain":"  BI channel record for Ovex id 902:"})~",
                 R"~({"explain":"    0: \"\" = \"a\" (no name known)"})~",
                 R"~({"reason":"NeedReportOvex"})~", R"~({"result":false})~"});
    EXPECT_EQ(tool.Finish(), 0);
}

// explain's per-region lines give what the router would answer there, for the product's plugins
// and the event's type, as need-ovex answers in that region.
TEST_F(HostToolTest, ExplainPerRegionAnswersAsTheRouterWould) {
    config.WriteMap(MapFile(MapEntry("500", "1", "true", "false") + MapEntry("501", "2")));
    config.WriteCatalogue(kCatalogue);
    struct Case {
        std::string id;
        bool plugin;
        std::string china;
        std::string overseas;
    };
    const std::string noPlugin = R"(false (the product lacks the \"BigData\" plugin))";
    // 500 type 4, mapped with BI off; 501 type 2; 504 neither listed nor mapped.
    const Case cases[] = {
        {"500", false, noPlugin + ", CanReportBI false, CanReportUlsdk true",
         noPlugin + ", CanReportBI false, CanReportUlsdk true"},
        {"500", true,
         R"(true (plugin \"BigData\" present, type 4 has the China bit (4), mapped to Ovex id 1), CanReportBI false, CanReportUlsdk true)",
         "false (type 4 lacks the overseas bit (2)), CanReportBI false, CanReportUlsdk true"},
        {"501", true,
         "false (type 2 lacks the China bit (4)), CanReportBI true, CanReportUlsdk true",
         R"(true (plugin \"BigData\" present, type 2 has the overseas bit (2), mapped to Ovex id 2), CanReportBI true, CanReportUlsdk true)"},
        {"504", true,
         "false (the catalogue does not list it, so type 0 lacks the China bit (4)), CanReportBI "
         "true, CanReportUlsdk true",
         "false (the catalogue does not list it, so type 0 lacks the overseas bit (2)), "
         "CanReportBI true, CanReportUlsdk true"},
    };
    for (const Case& c : cases) {
        for (const bool china : {true, false}) {
            SCOPED_TRACE(c.id + (c.plugin ? " with" : " without") + " the plugin" +
                         (china ? ", China" : ", overseas"));
            Lines extra;
            if (c.plugin) extra = {"--plugin", "BigData"};
            if (china) extra.insert(extra.end(), {"--property", "KTLoginGuide=china"});
            ToolSession tool(Options(extra));
            Lines regions;
            for (const std::string& line : tool.Send("explain " + c.id)) {
                if (line.find("    in China: ") != std::string::npos ||
                    line.find("    overseas: ") != std::string::npos) {
                    regions.push_back(line);
                }
            }
            ExpectLines(regions,
                        {R"~({"explain":"    in China: NeedReportOvex )~" + c.china + "\"}",
                         R"~({"explain":"    overseas: NeedReportOvex )~" + c.overseas + "\"}"});
            // The line of the product's own region agrees with the router.
            const std::string& own = china ? c.china : c.overseas;
            ExpectLines({tool.Send("router need-ovex " + c.id).back()},
                        {std::string(R"~({"result":)~") + own.substr(0, own.find(' ')) + "}"});
            EXPECT_EQ(tool.Finish(), 0);
        }
    }
}

// Whatever follows the id of `bi report` and `explain`, and the BI id of `log send`, is a value
// as written, in one-command mode and in run mode alike; a leading "--" is dropped.
TEST_F(HostToolTest, ValuesAreTakenAsWrittenInBothModes) {
    // `-x` is mapped as a BI id of its own, so that an id looking like an option can get as far as
    // an event. The catalogue does not list it, hence the empty name for its position 0.
    config.WriteMap(
        MapFile(MapEntry("619001200", "901") + MapEntry("500", "77") + MapEntry("-x", "902")));
    config.WriteCatalogue(kCatalogue);
    // `line` is looked for anywhere in the output and may use the placeholders; `result` is
    // compared with the last line alone.
    struct ValueCase {
        Lines words;
        std::string line;  // the event, or the explanation of the first value
        bool result = true;
    };
    // In the second case the `--` before the id and the one right after it are dropped, while the
    // third, standing behind `--file`, is a value. In the third case `--at` takes `0=-y`, `-x` is
    // the id and `--file` takes `--` as its file name. In the `explain` case the first `--` after
    // 500 is dropped, so the second becomes value 0, which the catalogue names `a`.
    const ValueCase cases[] = {
        {{"bi", "report", "619001200", "v0", "v1", "--file", "-x"},
         R"~({"event":{"id":901,"params":[["version","v0"],["install_result","v1"],["","--file"],["","-x"]],"files":[],"time":null}})~"},
        {{"bi", "report", "--", "619001200", "--", "a", "-x", "--file", "--", "-y", "-", "--help"},
         R"~({"event":{"id":901,"params":[["version","a"],["install_result","-x"],["","--file"],["","--"],["","-y"],["","-"],["","--help"]],"files":[],"time":null}})~"},
        {{"log", "send", "--at", "0=-y", "-x", "--file", "--"},
         R"~({"event":{"id":902,"params":[["","-y"]],"files":["--"],"time":<INT>}})~"},
        {{"log", "send", "--app-version", "-1", "--", "-x"},
         R"~({"event":{"id":902,"params":[["NuAppVersion__","-1"]],"files":[],"time":<INT>}})~"},
        // A "--" that ends the tool's options.
        {{"--", "bi", "report", "500", "-a"},
         R"~({"event":{"id":77,"params":[["a","-a"]],"files":[],"time":null}})~"},
        {{"explain", "500", "--", "--", "-"},
         R"~({"explain":"    0: \"a\" = \"--\" (catalogue)"})~",
         false},  // NeedReportOvex: the product lacks the plugin
    };
    // One session serves all cases in run mode, while one-command mode starts afresh for each.
    // `--init` takes the place of an init command in both; without it the reports would be refused
    // as unmapped.
    ToolSession run(Options({"--init"}));
    run.Send("map load");  // the start-up's log lines
    for (const ValueCase& c : cases) {
        // Joining with single spaces is enough because no word of the cases holds a space, a quote
        // or a backslash; a case that did would need quoting here to be split back into the same
        // words.
        std::string line;
        for (const std::string& word : c.words) line += (line.empty() ? "" : " ") + word;
        SCOPED_TRACE(line);
        // `--init` has to stand before the case's words, since one case begins with the `--` that
        // ends the tool's options.
        Lines args = {"--init"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        Lines once;
        // Status 0 holds for the `explain` case too, although its result is false: a negative
        // answer is not a failed command.
        EXPECT_EQ(ToolSession::RunOnce(Options(args), once), 0);
        // Both outputs go through the same checks. The event is searched for rather than compared
        // by position, because the one-command output may also hold the start-up's log lines,
        // which the session has already given away.
        for (const Lines& lines : {once, run.Send(line)}) {
            const auto found = std::find_if(lines.begin(), lines.end(), [&](const auto& each) {
                return Matches(each, c.line, Root());
            });
            EXPECT_NE(found, lines.end()) << Joined(lines);
            EXPECT_EQ(lines.back(), c.result ? R"({"result":true})" : R"({"result":false})")
                << Joined(lines);
        }
    }
    EXPECT_EQ(run.Finish(), 0);
}

TEST_F(HostToolTest, LogMessageTakesOneParameterSource) {
    config.WriteMap(MapFile(MapEntry("500", "77")));
    config.WriteCatalogue(kCatalogue);
    ToolSession tool(Options());
    ExpectLines(tool.Send("router init"), {kLoadLines[0], kLoadLines[1], R"~({"result":null})~"});
    const std::string sent =
        R"~({"log":{"level":1,"text":"[ovex]500 => 77 has reported to ovex(ZerelDataReportWrapper::SendMsg)"}})~";
    const std::string why = R"~({"reason":"sent as Ovex event 77"})~";
    // JSON text wins over pairs; pairs keep their order and split at the first "=".
    ExpectLines(tool.Send(R"(log send 500 --json-params '{"k":"v","n":3}' --param x=1 --at 0=z)"),
                {R"~({"event":{"id":77,"params":[["k","v"],["n","3"]],"files":[],"time":<INT>}})~",
                 sent, why, R"~({"result":true})~"});
    ExpectLines(
        tool.Send("log send 500 --param b=2 --param a=x=y --at 0=z"),
        {R"~({"event":{"id":77,"params":[["b","2"],["a","x=y"]],"files":[],"time":<INT>}})~", sent,
         why, R"~({"result":true})~"});
    // Positions in key order, the later of a repeated position kept, names from the catalogue.
    ExpectLines(
        tool.Send("log send 500 --at 2=c --at 0=a --at 1=b --at 0=A --file f1 --extra-file e1 "
                  "--file f2 --app-version 3.1 --timestamp 20240305070809"),
        {R"~({"event":{"id":77,"params":[["a","A"],["b","b"],["","c"],["NuAppVersion__","3.1"]],"files":["f1","f2","e1"],"time":1709622489}})~",
         sent, why, R"~({"result":true})~"});
    // Unusable JSON sends no parameter at all.
    ExpectLines(tool.Send("log send 500 --json-params '{' --param x=1 --timestamp 19700101000000"),
                {R"~({"event":{"id":77,"params":[],"files":[],"time":0}})~", sent, why,
                 R"~({"result":true})~"});
    ExpectLines(
        tool.Send("log send 501 --param x=1"),
        {R"~({"reason":"not sent: the report map does not list 501"})~", R"~({"result":false})~"});
    ExpectLines(
        tool.Send("log get 719 '{\"a\":1}'"),
        {R"~({"result":{"eventClass":7,"biId":"719","sendStatus":0,"reserved":0,"reservedText":"","appVersion":"","filePaths":[],"extraFilePaths":[],"timestamp":"<TS>","jsonParams":"{\"a\":1}","indexedParams":[],"namedParams":[]}})~"});
    ExpectLines(
        tool.Send("log send 500 --at x=1"),
        {R"~({"error":"line 8: log send: --at: takes POS=VALUE with POS a 32-bit decimal integer, not x=1"})~"});
    EXPECT_EQ(tool.Finish(), 0);
}

// Changes the map's file under a running session to tell `map load`, which keeps entries already
// loaded, from `map reload`, which reads the file again.
TEST_F(HostToolTest, ReloadReadsTheChangedFile) {
    config.WriteMap(MapFile(MapEntry("101", "901")));
    ToolSession tool(Options());
    ExpectLines(tool.Send("map load"), {R"~({"result":true})~"});
    // Both the Ovex id and the third argument, the ulsdk switch, differ from the first version, so
    // that the lookups below can tell which version is in memory.
    config.WriteMap(MapFile(MapEntry("101", "902", "false")));
    // Answers true although nothing is read anew: the next lookup still gives 901 from the first
    // version.
    ExpectLines(tool.Send("map load"), {R"~({"result":true})~"});
    ExpectLines(tool.Send("map ovex-id 101"), {R"~({"result":901})~"});
    ExpectLines(tool.Send("map reload"), {R"~({"result":true})~"});
    ExpectLines(tool.Send("map ovex-id 101"), {R"~({"result":902})~"});
    ExpectLines(tool.Send("map ulsdk 101"), {R"~({"result":false})~"});
    // The lookup from Ovex id back to BI id has to follow a reload as well, not just the forward
    // one.
    ExpectLines(tool.Send("map bi-id 902"), {R"~({"result":"101"})~"});
    // With the file gone a reload can only fail; the check after it shows what that does to the
    // entries in memory.
    std::filesystem::remove(config.MapPath());
    ExpectLines(
        tool.Send("map reload"),
        {R"~({"log":{"level":4,"text":"bigdata_map.xml not exists in: <ROOT>/config/bigdata_map.xml(BigdataMapUtil::ParseBigdataMap)"}})~",
         R"~({"result":false})~"});
    // The failed reload answered false but did not empty the map: 101 is still known from the last
    // good load.
    ExpectLines(tool.Send("map is-bi-mapped 101"), {R"~({"result":true})~"});
    EXPECT_EQ(tool.Finish(), 0);
}

TEST_F(HostToolTest, RouterAnswersPerRegion) {
    // The third and fourth arguments are the ulsdk and BI switches. 500 has both off and is still
    // expected to need Ovex in China, so these switches have no part in that answer; 502 has only
    // BI off, for the `can-` questions at the end.
    config.WriteMap(MapFile(MapEntry("500", "1", "false", "false") + MapEntry("501", "2") +
                            MapEntry("502", "3", "true", "false") + MapEntry("503", "4")));
    config.WriteCatalogue(kCatalogue);
    // `china` and `overseas` are the expected `need-ovex` answers for the two regions the loop
    // sets up.
    struct Case {
        std::string id;
        bool china;
        bool overseas;
    };
    // 500 type 4, 501 type 2, 502 type 6, 503 type 0; 504 mapped nowhere.
    const Case cases[] = {{"500", true, false},
                          {"501", false, true},
                          {"502", true, true},
                          {"503", false, false},
                          {"504", false, false}};
    // Having no `KTLoginGuide` property counts as overseas. The plugin is given in both turns,
    // because without it the answers would be false whatever the region.
    for (const bool china : {true, false}) {
        Lines extra = {"--plugin", "BigData"};
        if (china) extra.insert(extra.end(), {"--property", "KTLoginGuide=china"});
        ToolSession tool(Options(extra));
        tool.Send("router init");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id + (china ? " China" : " overseas"));
            const bool expected = china ? c.china : c.overseas;
            // The reasons are told in text mode's tests; here only the answers.
            ExpectLines({tool.Send("router need-ovex " + c.id).back()},
                        {std::string(R"~({"result":)~") + (expected ? "true" : "false") + "}"});
        }
        EXPECT_EQ(tool.Finish(), 0);
    }
    // The region is China again but the plugin is left out. 502 needs Ovex in both regions when
    // the plugin is there, so its false answer can come from the missing plugin alone.
    ToolSession noPlugin(Options({"--property", "KTLoginGuide=china"}));
    noPlugin.Send("router init");
    ExpectLines({noPlugin.Send("router need-ovex 502").back()}, {R"~({"result":false})~"});
    // The next two answers repeat the entry's own switches: 502 has BI off and ulsdk on.
    ExpectLines({noPlugin.Send("router can-bi 502").back()}, {R"~({"result":false})~"});
    ExpectLines({noPlugin.Send("router can-ulsdk 502").back()}, {R"~({"result":true})~"});
    // 504 is not in the map, and an unmapped id may use the BI channel: the switches restrict only
    // ids that have an entry.
    ExpectLines({noPlugin.Send("router can-bi 504").back()}, {R"~({"result":true})~"});
    EXPECT_EQ(noPlugin.Finish(), 0);
}

TEST_F(HostToolTest, RunModeSplitsWordsAndGoesOnAfterErrors) {
    const std::filesystem::path script = config.Root() / "commands.txt";
    testsupport::ConfigFolder::Write(script,
                                     "# a comment\n"
                                     "\n"
                                     "   map is-bi-mapped 'a b'\n"
                                     "frobnicate now\n"
                                     "map ovex-id \"unclosed\n"
                                     "map bi-id 12x\n"
                                     "log get a\\ b\\\"c \"\\$x\\\\y\"\n"
                                     "log get \"\xff\"\r\n");
    const auto logGet = [](const std::string& biId, const std::string& json) {
        return R"~({"result":{"eventClass":6,"biId":")~" + biId +
               R"(","sendStatus":0,"reserved":0,"reservedText":"","appVersion":"","filePaths":[],"extraFilePaths":[],"timestamp":"<TS>","jsonParams":")" +
               json + R"(","indexedParams":[],"namedParams":[]}})";
    };
    Lines lines;
    EXPECT_EQ(ToolSession::RunOnce(Options({"run", script.string()}), lines), 0);
    ExpectLines(
        lines, {R"~({"result":false})~", R"~({"error":"line 4: unknown command: frobnicate now"})~",
                R"~({"error":"line 5: unclosed double quote"})~",
                R"~({"error":"line 6: map bi-id: OVEX: 12x is not a 32-bit decimal integer"})~",
                logGet(R"(a b\"c)", R"($x\\y)"), logGet("\xef\xbf\xbd", "")});
}

// 0 an answer, 1 a command that ran and failed, 2 words that make no command, 103 a FILE of
// `run` that cannot be read; the last line tells which.
TEST_F(HostToolTest, ExitStatuses) {
    // `<ROOT>` can be used in both texts but is handled differently: in `args` the loop below
    // replaces it before the run, in `last` it is resolved by `Matches`.
    struct StatusCase {
        Lines args;
        int status;
        std::string last;
    };
    // The same last line can go with different statuses: a lookup that answers false gives 0,
    // while `check` with false gives 1. The config root itself serves as a path that exists but is
    // a folder, to tell "cannot be read" from "does not exist".
    const StatusCase cases[] = {
        {{"--init", "map", "is-bi-mapped", "1"}, 0, R"~({"result":false})~"},
        {{"check"}, 1, R"~({"result":false})~"},  // no files
        {{"map", "frob"}, 2, R"~({"error":"unknown command: map frob"})~"},
        {{"--property", "nameonly", "check"},
         2,
         R"~({"error":"--property: takes NAME=VALUE, not nameonly"})~"},
        {{"run", "--strict", "<ROOT>"}, 103, R"~({"error":"cannot read <ROOT>: Is a directory"})~"},
        {{"run", "<ROOT>/none"},
         103,
         R"~({"error":"cannot read <ROOT>/none: No such file or directory"})~"},
    };
    for (const StatusCase& c : cases) {
        Lines args = c.args;
        for (std::string& arg : args) {
            // `rfind` with position 0 tests the beginning only, and 6 is the length of `<ROOT>`:
            // `<ROOT>/none` becomes the root followed by `/none`.
            if (arg.rfind("<ROOT>", 0) == 0) arg = Root() + arg.substr(6);
        }
        SCOPED_TRACE(args.back());
        Lines lines;
        EXPECT_EQ(ToolSession::RunOnce(Options(args), lines), c.status);
        // Has to stop the test here, since `back()` on an empty vector is undefined.
        ASSERT_FALSE(lines.empty());
        ExpectLines({lines.back()}, {c.last});
    }
}

struct CheckCase {
    const char* name;
    std::string map;
    std::string catalogue;  // empty: no catalogue file
    // Read twice: compared line by line with the plain run, then searched for warnings to work out
    // what `--strict` has to give.
    Lines expected;
    // Exit status without `--strict`: 1 for the cases that hold an error finding, 0 for those with
    // warnings alone.
    int status;
};

// The library's lines come first, then the findings in line order, then the result.
const CheckCase kCheckCases[] = {
    {"broken map entries",
     R"(<?xml version="1.0"?>
<bigdataMap>
  <report><ovex id="901"/><hostApp id="101"/><ulsdkReport enable="true"/><biReport enable="TRUE"/></report>
  <report><hostApp id="102"/><ulsdkReport enable="true"/><biReport enable="true"/></report>
  <report><ovex id="NA"/><hostApp id="103"/><ulsdkReport enable="True"/><biReport/></report>
  <report><ovex id="901"/><hostApp id="104"/><ulsdkReport enable=" true"/><biReport enable="1"/></report>
  <report><ovex id="905"/><hostApp id="101"/><ulsdkReport enable="true"/><biReport enable="true"/></report>
  <comment/>
</bigdataMap>
)",
     R"(<?xml version="1.0"?>
<EventList>
  <Event id="101" type="4" isBase="0" level=""/>
  <Event id="102" type="4" isBase="0" level=""/>
  <Event id="103" type="4" isBase="0" level=""/>
</EventList>
)",
     {R"~({"log":{"level":4,"text":"report node's subnode missing.(BigdataMapUtil::ReadFromReportNode)"}})~",
      R"~({"log":{"level":4,"text":"bigdata_map.xml wrong format!(BigdataMapUtil::ParseBigdataMap)"}})~",
      R"~({"log":{"level":1,"text":"BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)"}})~",
      R"~({"log":{"level":1,"text":"BigDataXMLReader end, managerInfoMap size 3 ovexInfoMap size 0(BigDataXMLReader::GetKtDataXmlInfo)"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":3,"severity":"warning","message":"<biReport> \"enable\" \"TRUE\" is read as false: only \"true\" switches the channel on"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":4,"severity":"error","message":"entry lacks <ovex>: the report map fails to load"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":5,"severity":"warning","message":"<ulsdkReport> \"enable\" \"True\" is read as false: only \"true\" switches the channel on"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":5,"severity":"error","message":"<ovex> \"id\" \"NA\" is not a number: the report map fails to load"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":6,"severity":"warning","message":"<ulsdkReport> \"enable\" \" true\" is read as false: only \"true\" switches the channel on"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":6,"severity":"warning","message":"<biReport> \"enable\" \"1\" is read as false: only \"true\" switches the channel on"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":6,"severity":"warning","message":"Ovex id 901 is mapped again (first from BI id \"101\" on line 3): BIIdFromOvex gives \"104\""}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":6,"severity":"warning","message":"BI id \"104\" is mapped but the catalogue does not list it: it gets no names for its parameters, and type 0, so the router never sends it to Ovex"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":7,"severity":"warning","message":"BI id \"101\" is listed again (first on line 3): this later entry wins"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":8,"severity":"warning","message":"<comment> follows the first <report> and is read as an entry"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":8,"severity":"error","message":"entry lacks <ovex>, <hostApp>, <ulsdkReport>, <biReport>: the report map fails to load"}})~",
      R"~({"result":false})~"},
     1},
    {"suspicious catalogue entries",
     R"(<?xml version="1.0"?>
<bigdataMap>
  <report><ovex id="1"/><hostApp id="200"/><ulsdkReport enable="true"/><biReport enable="true"/></report>
  <report><ovex id="2"/><hostApp id="201"/><ulsdkReport enable="true"/><biReport enable="true"/></report>
  <report><ovex id=" 3"/><hostApp id="42"/><ulsdkReport enable="true"/><biReport enable="true"/></report>
</bigdataMap>
)",
     R"(<?xml version="1.0"?>
<EventList>
  <Event id="200" type="2" isBase="0" level="x"/>
  <Event id="abc" type="2" isBase="0" level="x"/>
  <Event id="042" type="4" isBase="0" level="x"/>
  <Event id="42" type="4" isBase="0" level="x"/>
  <Event id="201" type="1" isBase="0" level="x"/>
  <Event id="300" type="x" level="x">
    <Param name="p" type="t"/>
    <Note/>
  </Event>
  <Item id="301" type="2" isBase="0"/>
</EventList>
)",
     {R"~({"log":{"level":1,"text":"BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)"}})~",
      R"~({"log":{"level":4,"text":"stoll exception: invalid stoll argument(DE::StollS)"}})~", R"~({"log":{"level":4,"text":"stoll exception: invalid stoll argument(DE::StollS)"}})~", R"~({"log":{"level":4,"text":"stoll exception: invalid stoll argument(DE::StollS)"}})~", R"~({"log":{"level":1,"text":"BigDataXMLReader end, managerInfoMap size 5 ovexInfoMap size 1(BigDataXMLReader::GetKtDataXmlInfo)"}})~", R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":4,"severity":"warning","message":"BI id \"201\" is mapped but the catalogue does not list it: it gets no names for its parameters, and type 0, so the router never sends it to Ovex"}})~", R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":5,"severity":"warning","message":"<ovex> \"id\" \" 3\" is read as 3"}})~", R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":4,"severity":"warning","message":"<Event> \"id\" \"abc\" is not a number: the entry is stored under id 0, which parameter naming never uses"}})~", R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":5,"severity":"warning","message":"<Event> \"id\" \"042\" is read as 42"}})~", R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":6,"severity":"warning","message":"Event id 42 collides with the entry on line 5: this later entry is dropped"}})~", R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":7,"severity":"warning","message":"Event 201 has type 1: while the catalogue holds events of other types, lookups never return it"}})~", R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":8,"severity":"warning","message":"<Event> \"type\" \"x\" is not a number: type 0 is taken, so the router never sends the event to Ovex"}})~", R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":8,"severity":"warning","message":"<Event> \"isBase\" is missing: isBase 1 is taken"}})~", R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":10,"severity":"warning","message":"<Note> follows the first <Param> and is read as a parameter"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":10,"severity":"warning","message":"<Note> has no \"name\": parameter 1 of event 300 is sent under the empty name"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":12,"severity":"warning","message":"<Item> follows the first <Event> and is read as an entry"}})~",
      R"~({"result":true})~"},
     0},
    {"ignored attributes and nameless parameters",
     R"(<?xml version="1.0"?>
<bigdataMap xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" version="2">
  <report id="r"><ovex id="7" ID="8"/><hostApp id="500"/><ulsdkReport enabel="true"/><biReport enable="true"/></report>
</bigdataMap>
)",
     R"(<?xml version="1.0"?>
<EventList xsi:noNamespaceSchemaLocation="x.xsd">
  <Event id="500" type="4" isbase="0" level="x" name="n">
    <Param name="a" typ="int"/>
    <Param type="int"/>
    <Param name="" type="int"/>
  </Event>
</EventList>
)",
     {kLoadLines[0],
      R"~({"log":{"level":4,"text":"stoll exception: invalid stoll argument(DE::StollS)"}})~",
      R"~({"log":{"level":1,"text":"BigDataXMLReader end, managerInfoMap size 1 ovexInfoMap size 0(BigDataXMLReader::GetKtDataXmlInfo)"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":2,"severity":"warning","message":"<bigdataMap> attribute \"version\" is ignored: the reader reads no attribute of <bigdataMap>"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":3,"severity":"warning","message":"<report> attribute \"id\" is ignored: the reader reads no attribute of <report>"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":3,"severity":"warning","message":"<ulsdkReport> attribute \"enabel\" is ignored: the reader reads only \"enable\" (a misspelling of \"enable\"?)"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":3,"severity":"warning","message":"<ovex> attribute \"ID\" is ignored: the reader reads only \"id\" (a misspelling of \"id\"?)"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":3,"severity":"warning","message":"<Event> attribute \"isbase\" is ignored: the reader reads only \"id\", \"type\", \"isBase\", \"level\" (a misspelling of \"isBase\"?)"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":3,"severity":"warning","message":"<Event> attribute \"name\" is ignored: the reader reads only \"id\", \"type\", \"isBase\", \"level\""}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":3,"severity":"warning","message":"<Event> \"isBase\" is missing: isBase 1 is taken"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":4,"severity":"warning","message":"<Param> attribute \"typ\" is ignored: the reader reads only \"name\", \"type\" (a misspelling of \"type\"?)"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":5,"severity":"warning","message":"<Param> has no \"name\": parameter 1 of event 500 is sent under the empty name"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":6,"severity":"warning","message":"<Param> \"name\" is empty: parameter 2 of event 500 is sent under the empty name"}})~",
      R"~({"result":true})~"},
     0},
    {"unreadable map, no catalogue",
     "<bigdataMap><report>\n",
     "",
     {R"~({"log":{"level":4,"text":"bigdata_map.xml is invalid.(BigdataMapUtil::ParseBigdataMap)"}})~",
      R"~({"log":{"level":1,"text":"BigDataXMLReader begin(BigDataXMLReader::GetKtDataXmlInfo)"}})~",
      R"~({"log":{"level":1,"text":"FileExists null<ROOT>/config/bigdata_event_id.xml(BigDataXMLReader::GetKtDataXmlInfo)"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_map.xml","line":1,"severity":"error","message":"the report map is not well-formed XML: the text cannot be read (often an element left open at the end); the library keeps what it had loaded before"}})~",
      R"~({"finding":{"file":"<ROOT>/config/bigdata_event_id.xml","line":0,"severity":"error","message":"the event catalogue file does not exist"}})~",
      R"~({"result":false})~"},
     1},
};

TEST_F(HostToolTest, CheckNamesFileLineAndCause) {
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.name);
        config.WriteMap(c.map);
        // All cases share one folder, so the catalogue of the case before would still be there for
        // the one that wants none. Removing a file that does not exist is no error.
        std::filesystem::remove(config.CataloguePath());
        if (!c.catalogue.empty()) config.WriteCatalogue(c.catalogue);
        Lines lines;
        EXPECT_EQ(ToolSession::RunOnce(Options({"check"}), lines), c.status);
        ExpectLines(lines, c.expected);
        // With --strict a warning fails the check as an error does.
        const bool warned = std::any_of(c.expected.begin(), c.expected.end(), [](const auto& line) {
            // Searches the raw JSON text, so the key and value must be spelt without blanks, as
            // the tool prints them. Quotes inside a message are escaped there, which keeps a
            // message from matching by chance.
            return line.find(R"("severity":"warning")") != std::string::npos;
        });
        // The two middle cases pass the plain run with 0 and have warnings, so the strict run must
        // give 1; the first and last fail either way.
        const bool fails = c.status != 0 || warned;
        // Emptied so that the last line checked below can only come from the strict run.
        lines.clear();
        EXPECT_EQ(ToolSession::RunOnce(Options({"check", "--strict"}), lines), fails ? 1 : 0);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), fails ? R"({"result":false})" : R"({"result":true})");
    }
}

// Runs on the example folder named by the build's macro instead of the fixture's own. Two load
// lines and the result are the whole output allowed, so a single finding of any severity fails the
// test, and so does a change in the number of events, 12.
TEST_F(HostToolTest, ExampleConfigChecksClean) {
    Lines lines;
    EXPECT_EQ(
        ToolSession::RunOnce({"--config-root", BIGDATA_EXAMPLE_ROOT, "check", "--strict"}, lines),
        0);
    ExpectLines(
        lines,
        {kLoadLines[0],
         R"~({"log":{"level":1,"text":"BigDataXMLReader end, managerInfoMap size 12 ovexInfoMap size 0(BigDataXMLReader::GetKtDataXmlInfo)"}})~",
         R"~({"result":true})~"});
}

}  // namespace
