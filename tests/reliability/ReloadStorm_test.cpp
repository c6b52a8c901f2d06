// A reload storm: host threads call every operation at random while another thread flips the
// report map between two valid files (and, now and then, a broken or a missing one) and reloads
// it. Every answer must be one that one of the files, or empty tables, gives; every record sent
// must carry an id that one of the files maps its BI id to.
//
// The storm runs for BIGDATA_STORM_SECONDS seconds (default 3; the sanitizer stage runs 20).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BigdataMapUtil.h"
#include "BigdataReportRouter.h"
#include "GetEventParamName.h"
#include "LogletControl.h"
#include "NuBiDataReportWrapper.h"
#include "NuServerEventClassFactory.h"
#include "ProdfitControl.h"
#include "TestSupport.h"
#include "ZerelControl.h"
#include "ZerelDataReportWrapper.h"

namespace {

using Clock = std::chrono::steady_clock;

// BI ids 1..kEvents. Map A sends BI id i to 1000000+i, map B to 2000000+i.
constexpr int kEvents = 600;
constexpr int kHostThreads = 8;
// With kEvents at 600 the two ranges are 1000001 to 1000600 and 2000001 to 2000600. They cannot
// overlap, so an Ovex id alone tells both its BI id and its file. More than 1000000 events would
// break that.
constexpr int kOffsetA = 1000000;
constexpr int kOffsetB = 2000000;

// The switches differ between the files, and some are on in both (so that a wrong "false" is
// caught; empty tables answer true).
bool UlsdkA(int i) { return i % 3 != 0; }
// Id 1 is on in A and off in B, id 3 is off in A and on in B, and id 2 is on in both. No id is off
// in both files.
bool UlsdkB(int i) { return i % 3 != 1; }
bool BiA(int i) { return i % 4 != 0; }
// Id 1 is on in both files, id 4 only in B, ids 2 and 3 only in A.
bool BiB(int i) { return i % 4 == 0 || i % 4 == 1; }

// The catalogue lists the even ids, with a region class and two named parameters.
bool InCatalogue(int i) { return i % 2 == 0; }
// Id 6 gets type 4 and id 4 gets type 2. The NeedReportOvex check in HostThread tests the bit of
// value 4, so it needs both kinds.
int CatalogueType(int i) { return i % 3 == 0 ? 4 : 2; }
std::string ParamName(int i, int position) {
    return "p" + std::to_string(position) + "_" + std::to_string(i);
}

// The switches come in as functions, so one builder makes both files. Entry 3 of map A has BI id
// 3, Ovex id 1000003, the first switch false and the second true.
std::string MapText(int offset, bool (*ulsdk)(int), bool (*bi)(int)) {
    std::string entries;
    for (int i = 1; i <= kEvents; ++i) {
        entries += testsupport::MapEntry(std::to_string(i), std::to_string(offset + i),
                                         ulsdk(i) ? "true" : "false", bi(i) ? "true" : "false");
    }
    return testsupport::MapFile(entries);
}

// Skipping the odd ids leaves 300 events. Type, level and parameter names follow from the id, so
// HostThread can work out the expected answer again instead of storing it.
std::string CatalogueText() {
    std::string text = "<?xml version=\"1.0\"?>\n<events>\n";
    for (int i = 1; i <= kEvents; ++i) {
        if (!InCatalogue(i)) continue;
        text += "<Event id=\"" + std::to_string(i) + "\" type=\"" +
                std::to_string(CatalogueType(i)) + "\" level=\"L" + std::to_string(i) +
                "\"><Param name=\"" + ParamName(i, 0) + "\" type=\"std::string\"/><Param name=\"" +
                ParamName(i, 1) + "\" type=\"int\"/></Event>\n";
    }
    return text + "</events>\n";
}

// The BI id whose record carries `ovexId`, or 0 when neither file maps anything to it.
int BiIdOfOvex(int ovexId) {
    // For 2000007 the first offset leaves 1000007, which is out of range, and the second leaves 7.
    for (int offset : {kOffsetA, kOffsetB}) {
        const int i = ovexId - offset;
        if (i >= 1 && i <= kEvents) return i;
    }
    return 0;
}

// Collects failures from any thread. The test's own thread turns the stored texts into gtest
// failures after it has joined the others.
struct Failures {
    std::atomic<long> count{0};
    std::mutex mutex;
    std::vector<std::string> first;

    void Add(const std::string& what) {
        // The increment yields the old value, so the first 20 callers store their text and later
        // ones just raise the count. The list stays short while the final check still sees the
        // full number.
        if (count++ >= 20) return;
        std::lock_guard<std::mutex> guard(mutex);
        first.push_back(what);
    }
};

long EnvSeconds() {
    const char* text = std::getenv("BIGDATA_STORM_SECONDS");
    // atol gives 0 for text that is not a number, so an unset, zero, negative or unreadable value
    // ends up as 3 seconds.
    const long seconds = text == nullptr ? 0 : std::atol(text);
    return seconds > 0 ? seconds : 3;
}

// Keeps two sets of counts: HostThread counts what the calls claim to have sent, and the sinks
// count what arrived. The test compares them once the threads are joined. The counters are atomic
// because the host threads and the sinks raise them at the same time.
class ReloadStormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        prodfit::Reset();
        prodfit::SetPlugins({"BigData"});
        prodfit::SetProperty("KTLoginGuide", "china");
        zerel::SetReportSink([this](const Zerel& record) { CheckRecord(record); });
        loglet::SetLineSink(
            [this](int level, const std::wstring& line) { CheckLine(level, line); });
    }

    void TearDown() override {
        // Both sinks capture this fixture, so they are removed before it and its counters are
        // destroyed.
        zerel::SetReportSink(nullptr);
        loglet::SetLineSink(nullptr);
        prodfit::Reset();
    }

    // Runs on the reporting thread, inside Ovex::Report.
    void CheckRecord(const Zerel& record) {
        ++records;
        // Host threads pass the BI id as the first parameter. A record with id 1000007 or 2000007
        // is therefore right only if that parameter is "7". The empty list is tested first so that
        // params[0] is not read from it.
        const int i = BiIdOfOvex(record.GetId());
        const auto& params = record.GetParams();
        if (i == 0 || params.empty() || params[0].second != std::to_string(i)) {
            failures.Add("record with id " + std::to_string(record.GetId()) +
                         (params.empty() ? std::string(" and no parameter")
                                         : " for BI id " + params[0].second));
        }
    }

    void CheckLine(int level, const std::wstring& line) {
        // Other lines, such as those of a failed reload, are expected during the storm and are
        // counted without a check.
        if (line.compare(0, 6, L"[ovex]") != 0) {
            ++otherLines;
            return;
        }
        ++ovexLines;
        // "[ovex]" biId " => " ovexId " has reported to ovex(ZerelDataReportWrapper::SendMsg)"
        const std::string text = loglet::ToUtf8(line);
        const size_t arrow = text.find(" => ");
        const size_t tail = text.find(" has reported to ovex(ZerelDataReportWrapper::SendMsg)");
        bool good = level == 1 && arrow != std::string::npos && tail != std::string::npos;
        if (good) {
            // In "[ovex]7 => 1000007 has reported..." the arrow is at 7 and the tail at 18, so 7
            // characters from position 11 give the Ovex id, and the one character from position 6
            // must be its BI id.
            const int ovexId = std::atoi(text.substr(arrow + 4, tail - arrow - 4).c_str());
            good = BiIdOfOvex(ovexId) != 0 &&
                   text.substr(6, arrow - 6) == std::to_string(BiIdOfOvex(ovexId));
        }
        if (!good) failures.Add("log line " + text);
    }

    void Expect(bool ok, const char* what, int i) {
        if (!ok) failures.Add(std::string(what) + " wrong for BI id " + std::to_string(i));
    }

    void HostThread(unsigned seed, Clock::time_point deadline);
    void ReloadThread(Clock::time_point deadline);

    testsupport::ConfigFolder config;
    Failures failures;
    std::atomic<long> calls{0};
    std::atomic<long> sent{0};
    // Counted apart from sent, which also includes successes of Report. The "[ovex]" line belongs
    // to SendMsg, so ovexLines must equal this number.
    std::atomic<long> sentMessages{0};
    std::atomic<long> refused{0};
    std::atomic<long> records{0};
    std::atomic<long> ovexLines{0};
    std::atomic<long> otherLines{0};
    std::atomic<long> reloads{0};
    std::atomic<long> splitPairs{0};  // a mapped answer, then the unmapped one
    // Raised around the ReloadBigdataMap call alone. It sorts lookup times into two groups and
    // guards no data, so the host threads may read it relaxed.
    std::atomic<bool> reloading{false};
    std::atomic<long long> worstLookupNs{0};
    std::atomic<long long> worstLookupDuringReloadNs{0};
    std::atomic<long long> worstReloadNs{0};
};

// Raises an atomic maximum without a lock. A failed exchange, even a spurious one, loads the
// current value into seen, and the loop ends once that value is at least as large.
void RaiseTo(std::atomic<long long>& worst, long long value) {
    long long seen = worst.load();
    while (value > seen && !worst.compare_exchange_weak(seen, value)) {
    }
}

void ReloadStormTest::HostThread(unsigned seed, Clock::time_point deadline) {
    // The seeds run from 1234 to 1241, so a thread draws the same sequence of ids and operations
    // in each run, though the interleaving of the threads differs.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pickId(1, kEvents);
    // Both bounds are inclusive. 14 and 15 have no case of their own, so the default branch is
    // drawn twice as often as any single case.
    std::uniform_int_distribution<int> pickOp(0, 15);
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    NuServerEventClassFactory& catalogue = NuServerEventClassFactory::GetInstance();
    while (Clock::now() < deadline) {
        const int i = pickId(random);
        const std::string id = std::to_string(i);
        const int op = pickOp(random);
        // Sampled here and again after the operation. A lookup counts as running during a reload
        // if either sample finds the flag set.
        const bool duringReload = reloading.load(std::memory_order_relaxed);
        const Clock::time_point start = Clock::now();
        bool lookup = true;
        switch (op) {
            case 0: {
                lookup = false;
                if (NuBiDataReportWrapper::GetInstance()->Report(i, {id, "x"})) {
                    ++sent;
                } else {
                    ++refused;
                }
                break;
            }
            case 1: {
                lookup = false;
                // Even ids pass a JSON text such as {"bi":"8","n":8} and odd ids an empty string,
                // so GetMsg is given both forms.
                LogInfo info = ZerelDataReportWrapper::Instance().GetMsg(
                    id, i % 2 == 0 ? "{\"bi\":\"" + id + "\",\"n\":" + id + "}" : std::string());
                // CheckRecord compares the record with parameter 0, so it must hold the BI id
                // whatever GetMsg put there.
                info.indexedParams[0] = id;
                info.appVersion = "9.1";
                if (ZerelDataReportWrapper::Instance().SendMsg(info)) {
                    ++sent;
                    ++sentMessages;
                } else {
                    ++refused;
                }
                break;
            }
            case 2: {
                const int ovexId = map.OvexIdFromBI(id);
                // -1 is a right answer too, because a reload of a file in the wrong format leaves
                // the tables empty.
                Expect(ovexId == kOffsetA + i || ovexId == kOffsetB + i || ovexId == -1,
                       "OvexIdFromBI", i);
                break;
            }
            case 3: {
                // Even ids ask for the Ovex id of map A and odd ids for that of map B, so the
                // answer changes with the file in place. A mapped answer followed by an empty BI
                // id means that the tables changed between the two calls, which is counted and not
                // a failure.
                const int ovexId = (i % 2 == 0 ? kOffsetA : kOffsetB) + i;
                const bool mapped = map.IsOvexIdMaped(ovexId);
                const std::string bi = map.BIIdFromOvex(ovexId);
                Expect(bi == id || bi.empty(), "BIIdFromOvex", i);
                if (mapped && bi.empty()) ++splitPairs;
                break;
            }
            // 3000000+i lies above the highest mapped id, 2000600, and BI ids are compared as
            // text, so "07" is not "7".
            case 4:
                // Neither file maps these.
                Expect(!map.IsOvexIdMaped(3000000 + i) && !map.IsBIIdMaped("0" + id),
                       "unmapped lookup", i);
                break;
            case 5: {
                const bool on = map.IsUlsdkEnable(id);
                // This fails only when the answer is false and both files say true, as for id 2 or
                // 5. A true passes for any id. IsBIEnable, CanReportBI and CanReportUlsdk are
                // judged the same way.
                Expect(on == UlsdkA(i) || on == UlsdkB(i) || on, "IsUlsdkEnable", i);
                break;
            }
            case 6: {
                const bool on = map.IsBIEnable(id);
                Expect(on == BiA(i) || on == BiB(i) || on, "IsBIEnable", i);
                break;
            }
            case 7: {
                // The storm does not rewrite the catalogue, so its answers have one exact expected
                // value with no empty alternative.
                const EventInfo info = catalogue.GetEventInfo(id);
                if (InCatalogue(i)) {
                    Expect(info.id == i && info.type == CatalogueType(i) && info.isBase == 1 &&
                               info.level == "L" + id && info.params.size() == 2 &&
                               info.params[0].first == ParamName(i, 0) &&
                               info.params[1].second == "int",
                           "GetEventInfo", i);
                } else {
                    Expect(info.id == 0 && info.type == 0 && info.params.empty(), "GetEventInfo",
                           i);
                }
                break;
            }
            case 8: {
                // Positions 0 and 1 exist and 2 does not. Id 4 asks for position 1 and expects
                // "p1_4", while id 8 asks for position 2 and expects an empty name.
                const int position = i % 3;
                const std::string name = GetEventParamName(id, position);
                Expect(name == (InCatalogue(i) && position < 2 ? ParamName(i, position) : ""),
                       "GetEventParamName", i);
                break;
            }
            case 9: {
                // Checked in one direction: a true needs a listed event whose type has bit 4, such
                // as id 6. A false passes for any id.
                const bool need = BigdataReportRouter::NeedReportOvex(id);
                Expect(!need || (InCatalogue(i) && (CatalogueType(i) & 4) != 0), "NeedReportOvex",
                       i);
                break;
            }
            case 10: {
                const bool on = BigdataReportRouter::CanReportBI(id);
                Expect(on == BiA(i) || on == BiB(i) || on, "CanReportBI", i);
                break;
            }
            case 11: {
                const bool on = BigdataReportRouter::CanReportUlsdk(id);
                Expect(on == UlsdkA(i) || on == UlsdkB(i) || on, "CanReportUlsdk", i);
                break;
            }
            case 12: {
                // Two lookups: a reload may fall between them, but never outside both files.
                const bool mapped = map.IsBIIdMaped(id);
                const int ovexId = map.OvexIdFromBI(id);
                Expect(ovexId == -1 || ovexId == kOffsetA + i || ovexId == kOffsetB + i,
                       "OvexIdFromBI after IsBIIdMaped", i);
                if (mapped && ovexId == -1) ++splitPairs;
                break;
            }
            case 13:
                lookup = false;
                // Hosts may call Init at any time; after a failed reload it reads the file again.
                if (i % 16 == 0) {
                    NuBiDataReportWrapper::GetInstance()->Init();
                } else if (i % 16 == 1) {
                    ZerelDataReportWrapper::Instance().Init();
                } else if (i % 16 == 2) {
                    BigdataReportRouter::Init();
                }
                break;
            default: {
                const std::string bi = map.BIIdFromOvex(kOffsetB + i);
                Expect(bi == id || bi.empty(), "BIIdFromOvex", i);
                break;
            }
        }
        ++calls;
        if (lookup) {
            const long long ns =
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
            RaiseTo(worstLookupNs, ns);
            if (duringReload || reloading.load(std::memory_order_relaxed)) {
                RaiseTo(worstLookupDuringReloadNs, ns);
            }
        }
    }
}

// Replaces or removes the file, reloads it and checks the result, round after round until the
// deadline. Half files and files of the wrong format are written on purpose, to mix refused
// reloads in with the good ones.
void ReloadStormTest::ReloadThread(Clock::time_point deadline) {
    enum class File { kA, kB, kNoXml, kWrongFormat, kMissing };
    const std::string textA = MapText(kOffsetA, UlsdkA, BiA);
    const std::string textB = MapText(kOffsetB, UlsdkB, BiB);
    const std::filesystem::path target = config.MapPath();
    // The staging file lies in the folder of the target, so the rename stays within one file
    // system and can replace the file in a single step.
    const std::filesystem::path staging = config.Root() / "config" / "bigdata_map.xml.new";
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    for (long round = 0; Clock::now() < deadline; ++round) {
        // The test starts with map A, so round 0 takes B and the first reload already changes the
        // answers.
        File file = round % 2 == 0 ? File::kB : File::kA;
        if (round % 17 == 5) file = File::kNoXml;
        // The later conditions win: round 5 is no XML and round 7 has the wrong format, while
        // round 260 meets both conditions and gets the wrong format.
        if (round % 23 == 7) file = File::kWrongFormat;
        if (round % 29 == 11) file = File::kMissing;

        std::error_code ignored;
        if (file == File::kMissing) {
            std::filesystem::remove(target, ignored);
        } else {
            const std::string& text = file == File::kA ? textA : textB;
            std::string content = text;
            // Half of the text leaves the root element unclosed, so parsing fails. The content for
            // kWrongFormat parses but has a different root.
            if (file == File::kNoXml) content = text.substr(0, text.size() / 2);
            if (file == File::kWrongFormat) content = "<?xml version=\"1.0\"?><other/>";
            // Replaced in one step, as an editor or installer would, so a reading never sees
            // half a file.
            testsupport::ConfigFolder::Write(staging, content);
#ifdef _WIN32
            // Windows refuses to replace a file while a host thread's load has it open.
            std::error_code busy;
            for (int attempt = 0; attempt < 5000; ++attempt) {
                std::filesystem::rename(staging, target, busy);
                if (!busy) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The last try uses the overload that throws, so a lasting refusal is not passed over
            // with the old file still in place.
            if (busy) std::filesystem::rename(staging, target);
#else
            std::filesystem::rename(staging, target);
#endif
        }

        reloading.store(true);
        const Clock::time_point start = Clock::now();
        const bool loaded = map.ReloadBigdataMap();
        const long long ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        reloading.store(false);
        RaiseTo(worstReloadNs, ns);
        ++reloads;
        // The broken and missing files must make the reload answer false. A true would mean that
        // the failure went unreported.
        const bool expected = file == File::kA || file == File::kB;
        if (loaded != expected) failures.Add("reload result in round " + std::to_string(round));
    }
}

TEST_F(ReloadStormTest, EveryAnswerComesFromOneOfTheFiles) {
    config.WriteMap(MapText(kOffsetA, UlsdkA, BiA));
    config.WriteCatalogue(CatalogueText());
    BigdataReportRouter::Init();
    // These checks run before any thread starts. They prove that map A and the catalogue were
    // really read, so the storm does not begin on empty tables.
    ASSERT_EQ(BigdataMapUtil::GetInstance().OvexIdFromBI("1"), kOffsetA + 1);
    ASSERT_EQ(NuServerEventClassFactory::GetInstance().GetEventInfo("2").id, 2);

    const long seconds = EnvSeconds();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < kHostThreads; ++t) {
        threads.emplace_back([this, t, deadline] { HostThread(1234u + t, deadline); });
    }
    threads.emplace_back([this, deadline] { ReloadThread(deadline); });
    for (std::thread& thread : threads) thread.join();

    std::printf(
        "storm: %ld s, %d host threads, %ld calls, %ld records sent, %ld refused, "
        "%ld records received, %ld [ovex] lines, %ld other log lines, %ld reloads, "
        "%ld lookup pairs split by a reload\n",
        seconds, kHostThreads, calls.load(), sent.load(), refused.load(), records.load(),
        ovexLines.load(), otherLines.load(), reloads.load(), splitPairs.load());
    std::printf(
        "storm: worst lookup %.3f ms, worst lookup during a reload %.3f ms, worst reload %.3f "
        "ms\n",
        worstLookupNs.load() / 1e6, worstLookupDuringReloadNs.load() / 1e6,
        worstReloadNs.load() / 1e6);
    std::fflush(stdout);

    {
        std::lock_guard<std::mutex> guard(failures.mutex);
        for (const std::string& what : failures.first) ADD_FAILURE() << what;
    }
    EXPECT_EQ(failures.count.load(), 0);
    // A call that answers true must have delivered one record, so a lost or doubled record shows
    // up as a difference here.
    EXPECT_EQ(records.load(), sent.load());
    EXPECT_EQ(ovexLines.load(), sentMessages.load());
    // Guards against an empty pass: the equalities above would also hold if nothing had been sent.
    EXPECT_GT(sent.load(), 0);
    EXPECT_GT(reloads.load(), 10);
}

// A reload that unmaps an event can fall between a channel's mapping test and its id lookup.
// Whatever a channel makes of that, a call that answers true has handed exactly one record, with
// the mapped id, to the event service (and SendMsg has logged its one line); a call that answers
// false has handed and logged nothing. The report map flips between mapping BI id 7 and mapping
// nothing, as fast as it can be reloaded.
thread_local long t_records = 0;
thread_local int t_lastRecordId = 0;
thread_local long t_sentLines = 0;

TEST(ReloadBetweenLookupsTest, TrueMeansExactlyOneRecordAndFalseMeansNone) {
    testsupport::ConfigFolder config;
    const std::string mapped = testsupport::MapFile(testsupport::MapEntry("7", "70"));
    const std::string unmapped = testsupport::MapFile("");
    config.WriteMap(mapped);
    zerel::SetReportSink([](const Zerel& record) {
        ++t_records;
        t_lastRecordId = record.GetId();
    });
    std::atomic<long> wrongLines{0};
    loglet::SetLineSink([&wrongLines](int, const std::wstring& line) {
        if (line.compare(0, 6, L"[ovex]") != 0) return;
        ++t_sentLines;
        if (line != L"[ovex]7 => 70 has reported to ovex(ZerelDataReportWrapper::SendMsg)") {
            ++wrongLines;
        }
    });
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    ASSERT_TRUE(map.LoadBigdataMap());

    Failures failures;
    std::atomic<long> sent{0};
    std::atomic<long> refused{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop variable changes while the thread runs. The
        // locals captured by reference outlive the threads, which are joined below.
        senders.emplace_back([&, t] {
            const std::vector<std::string> args = {"a"};
            for (long call = 0; !done.load(std::memory_order_relaxed); ++call) {
                // The counters grow over the thread's whole life, so the effect of one call is the
                // difference between the values before and after it.
                const long records = t_records;
                const long lines = t_sentLines;
                // Each sender alternates between the two channels, and odd-numbered senders start
                // with Report, so both channels are in use at the same time.
                const bool message = (call + t) % 2 == 0;
                bool ok = false;
                if (message) {
                    LogInfo info;
                    info.biId = "7";
                    ok = ZerelDataReportWrapper::Instance().SendMsg(info);
                } else {
                    ok = NuBiDataReportWrapper::GetInstance()->Report(7, args);
                }
                const long handed = t_records - records;
                const long logged = t_sentLines - lines;
                // A true needs one record with id 70, plus one log line for SendMsg and none for
                // Report. A false needs no record and no line.
                const bool right =
                    ok ? handed == 1 && t_lastRecordId == 70 && logged == (message ? 1 : 0)
                       : handed == 0 && logged == 0;
                if (!right) {
                    failures.Add(std::string(message ? "SendMsg" : "Report") + " answered " +
                                 (ok ? "true" : "false") + " with " + std::to_string(handed) +
                                 " records and " + std::to_string(logged) + " lines");
                }
                ++(ok ? sent : refused);
            }
        });
    }
    const std::filesystem::path staging = config.Root() / "config" / "bigdata_map.xml.new";
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(1);
    long reloads = 0;
    // Runs for at least a second, and longer until both a sent and a refused call have been seen,
    // so that both halves of the rule are tested.
    for (; Clock::now() < deadline || sent.load() == 0 || refused.load() == 0; ++reloads) {
        testsupport::ConfigFolder::Write(staging, reloads % 2 == 0 ? unmapped : mapped);
        std::filesystem::rename(staging, config.MapPath());
        // The file without entries is valid, so both kinds of round must reload successfully.
        if (!map.ReloadBigdataMap()) failures.Add("reload " + std::to_string(reloads) + " failed");
    }
    done = true;
    for (std::thread& sender : senders) sender.join();
    // Removed after the join, when no sender can still call them, and before wrongLines, which the
    // line sink refers to, goes out of scope.
    zerel::SetReportSink(nullptr);
    loglet::SetLineSink(nullptr);

    std::printf("%ld reloads, %ld calls sent, %ld refused\n", reloads, sent.load(), refused.load());
    for (const std::string& what : failures.first) ADD_FAILURE() << what;
    EXPECT_EQ(failures.count.load(), 0);
    EXPECT_EQ(wrongLines.load(), 0);
}

}  // namespace
