// The benchmark program: generates the configs, loads the library, checks that every floor does
// the same work as what it stands beside, runs the scenarios and prints the summary table.
//
//   bigdata_bench [--smoke] [--events=1000,10000,100000] [--chart-data=FILE]
//                 [Google Benchmark flags]
//
// --smoke runs every benchmark once with a tiny iteration count (for CI); ratios are printed but
// never fail the run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchContext.h"
#include "BigdataMapUtil.h"
#include "BigdataReportRouter.h"
#include "FileUtilControl.h"
#include "LogInfo.h"
#include "LogletControl.h"
#include "NuBiDataReportWrapper.h"
#include "NuServerEventClassFactory.h"
#include "ProdfitControl.h"
#include "Summary.h"
#include "ZerelControl.h"
#include "ZerelDataReportWrapper.h"

// The one shared context, built on the first call and alive until the program exits. main fills it
// through this reference before it registers any benchmark; the checks and Calibrate below read it
// the same way.
BenchContext& Context() {
    static BenchContext context;
    return context;
}

namespace {

// The folder of the running executable, so that the probe program is found beside it whatever the
// working directory is. "/opt/b/bench" gives "/opt/b"; a program in the root gives an empty text,
// to which main's "/bigdata_load_probe" still adds up to a right path. When the link cannot be
// read, the working directory stands in.
std::string SelfFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the text below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return ".";
    const std::string self(path, static_cast<size_t>(length));
    return self.substr(0, self.rfind('/'));
}

// What one captured call handed over: its records and its log lines, each in the order they came.
struct Captured {
    std::vector<Zerel> records;
    std::vector<std::wstring> lines;
};

// Runs `call` with the record and line sinks capturing what it hands over.
template <typename Call>
Captured Capture(Call call) {
    Captured captured;
    // Both sinks hold a reference to the local `captured`, so both must be replaced before this
    // function returns. The line sink goes back to one that drops its lines, the same as main
    // installs.
    zerel::SetReportSink([&](const Zerel& record) { captured.records.push_back(record); });
    loglet::SetLineSink([&](int, const std::wstring& line) { captured.lines.push_back(line); });
    call();
    zerel::SetReportSink(nullptr);
    loglet::SetLineSink([](int, const std::wstring&) {});
    return captured;
}

// Compares ids, parameters, file paths and log lines in order, and whether a time was set at all.
// The time's value is compared only on request: a message without a timestamp takes the current
// second, and two calls may fall on either side of a tick.
bool SameRecords(const Captured& a, const Captured& b, bool compareTime) {
    if (a.records.size() != b.records.size() || a.lines != b.lines) return false;
    for (size_t i = 0; i < a.records.size(); ++i) {
        const Zerel& x = a.records[i];
        const Zerel& y = b.records[i];
        if (x.GetId() != y.GetId() || x.GetParams() != y.GetParams() ||
            x.GetFilePaths() != y.GetFilePaths() || x.HasTime() != y.HasTime() ||
            (compareTime && x.GetTime() != y.GetTime())) {
            return false;
        }
    }
    return true;
}

// Every floor must hand over the same records and log lines, and give the same answers, as the
// operation it is measured against; a floor that did less would make every ratio a lie.
bool CheckSameWork() {
    const BenchContext& context = Context();
    const int eventId = std::stoi(GeneratedConfig::BiIdOf(kReportEventIndex));
    const std::string biId = GeneratedConfig::BiIdOf(kReportEventIndex);
    bool same = true;
    // Prints each difference and carries on, so that one run shows more than the first operation
    // that differs.
    auto expect = [&same](bool condition, const char* what) {
        if (!condition) {
            std::fprintf(stderr, "floor differs from the library: %s\n", what);
            same = false;
        }
    };
    // The reported event has 32 parameters in the catalogue, so 33 arguments leave the last one
    // without a name, and 0 gives a record with no parameters.
    for (const size_t count : {0, 2, 8, 32, 33}) {
        std::vector<std::string> args;
        for (size_t i = 0; i < count; ++i) args.push_back("v" + std::to_string(i));
        // Besides the mapped event, an id from the floors' built-in name table and the id 1 are
        // tried. The answers need only be equal here: if both sides refuse an id, both captures
        // are empty and the case passes.
        for (const int id : {eventId, 619001200, 1}) {
            bool a = false, b = false, c = false, d = false;
            const Captured product =
                Capture([&] { a = NuBiDataReportWrapper::GetInstance()->Report(id, args); });
            const Captured floor = Capture([&] { b = context.floors->Report(id, args); });
            const Captured least = Capture([&] { c = context.floors->LeastReport(id, args); });
            const Captured tight = Capture([&] { d = context.floors->TightReport(id, args); });
            expect(a == b && SameRecords(product, floor, true), "Report");
            expect(a == c && SameRecords(product, least, true), "Report, least work");
            expect(a == d && SameRecords(product, tight, true), "Report, tight");
        }
    }
    // The three places a message can carry its parameters: 0 is JSON text, 1 is named pairs, 2 is
    // values by position. Just one is filled per message, because the floors read the first that
    // is not empty.
    for (const int source : {0, 1, 2}) {
        // The full timestamp must be converted to the same time by both sides; the empty one makes
        // the floors take the current time, so there only the presence of a time is compared.
        for (const char* timestamp : {"20240305070809", ""}) {
            LogInfo info;
            info.biId = biId;
            info.appVersion = "1.0";
            info.timestamp = timestamp;
            info.filePaths = {"a.log"};
            for (int i = 0; i < 8; ++i) {
                const std::string value = "value " + std::to_string(i);
                // The first member opens the object and later ones start with a comma:
                // {"p0":"value 0","p1":"value 1" and so on, closed after the loop.
                if (source == 0)
                    info.jsonParams +=
                        (i ? ",\"p" : "{\"p") + std::to_string(i) + "\":\"" + value + "\"";
                if (source == 1) info.namedParams.emplace_back("p" + std::to_string(i), value);
                if (source == 2) info.indexedParams[i] = value;
            }
            if (source == 0) info.jsonParams += "}";
            // SendMsg takes the message by non-const reference and the floors write its
            // sendStatus, so each side gets its own copy, made before the first call.
            LogInfo copy = info;
            LogInfo leastCopy = info;
            LogInfo tightCopy = info;
            bool a = false, b = false, c = false, d = false;
            const Captured product =
                Capture([&] { a = ZerelDataReportWrapper::Instance().SendMsg(info); });
            const Captured floor = Capture([&] { b = context.floors->SendMsg(copy); });
            const Captured least = Capture([&] { c = context.floors->LeastSendMsg(leastCopy); });
            const Captured tight = Capture([&] { d = context.floors->TightSendMsg(tightCopy); });
            // Unlike Report above, both sides must also answer true, since the event is one the
            // config maps.
            expect(a && b && SameRecords(product, floor, *timestamp != '\0'), "SendMsg");
            expect(a && c && SameRecords(product, least, *timestamp != '\0'),
                   "SendMsg, least work");
            expect(a && d && SameRecords(product, tight, *timestamp != '\0'), "SendMsg, tight");
        }
    }
    for (const bool china : {true, false}) {
        // The router's answers depend on the plugin and the region, so each region is set up anew.
        // Without the "BigData" plugin NeedReportOvex would be false for every event in the
        // floors, and the comparison would show nothing.
        prodfit::Reset();
        prodfit::SetPlugins({"BigData"});
        prodfit::SetProperty("KTLoginGuide", china ? "china" : "oversea");
        for (const GeneratedEvent& event : context.loaded->Events()) {
            expect(BigdataReportRouter::NeedReportOvex(event.biId) ==
                       context.floors->NeedReportOvex(event.biId),
                   "NeedReportOvex");
            expect(BigdataReportRouter::CanReportBI(event.biId) ==
                       context.floors->CanReportBI(event.biId),
                   "CanReportBI");
            expect(BigdataMapUtil::GetInstance().OvexIdFromBI(event.biId) ==
                       context.floors->OvexIdFromBI(event.biId),
                   "OvexIdFromBI");
            // Stops at the first event that differs, instead of printing a line for each of the
            // 10000 events.
            if (!same) return false;
        }
    }
    prodfit::Reset();
    return same;
}

// On every mix, the product and both floors must hand over the same records and lines call by
// call, for Report and for SendMsg with JSON and with named pairs of 2 and 8 members.
bool CheckMixes() {
    const Floors& floors = *Context().floors;
    NuBiDataReportWrapper* bi = NuBiDataReportWrapper::GetInstance();
    ZerelDataReportWrapper& message = ZerelDataReportWrapper::Instance();
    // Smoke runs compare only the first 256 calls of a mix; a full run goes through its whole
    // length.
    const size_t calls = Context().smoke ? 256 : Mix::kLength;
    for (const auto& mix : Context().mixes) {
        bool same = true;
        // The same answers, records and lines, call by call, from `call` of each side.
        auto compare = [&](const auto& product, const auto& floor) {
            // Each flag ends up true only if every call answered true. The call stands left of &&
            // so that it still runs after an earlier false; the other way round, the remaining
            // calls would be skipped and their records missing.
            bool a = true, b = true;
            const Captured ours = Capture([&] {
                for (size_t i = 0; i < calls; ++i) a = product(i) && a;
            });
            const Captured theirs = Capture([&] {
                for (size_t i = 0; i < calls; ++i) b = floor(i) && b;
            });
            // Asking for exactly one record per call rules out a pass in which both sides reported
            // nothing.
            same =
                same && a == b && ours.records.size() == calls && SameRecords(ours, theirs, true);
        };
        auto report = [&](size_t i) { return bi->Report(mix->At(i).biEventId, *mix->At(i).args); };
        compare(report, [&](size_t i) {
            return floors.LeastReport(mix->At(i).biEventId, *mix->At(i).args);
        });
        compare(report, [&](size_t i) {
            return floors.TightReport(mix->At(i).biEventId, *mix->At(i).args);
        });
        for (const bool named : {false, true}) {
            for (const int members : {2, 8}) {
                const std::vector<LogInfo> messages = MixMessages(*mix, 0, members, named);
                for (const bool tight : {false, true}) {
                    // Fresh copies for each floor, because the calls may write into the messages;
                    // the second comparison must not start from what the first one left.
                    std::vector<LogInfo> ours = messages, theirs = messages;
                    compare([&](size_t i) { return message.SendMsg(ours[i]); },
                            [&](size_t i) {
                                return tight ? floors.TightSendMsg(theirs[i])
                                             : floors.LeastSendMsg(theirs[i]);
                            });
                }
            }
        }
        if (!same) {
            std::fprintf(stderr, "a floor differs from the library on the %s mix\n",
                         mix->Name().c_str());
            return false;
        }
    }
    return true;
}

// The mean over `calls` runs, with the loop's own cost included. `calls` must be above zero: the
// smallest value passed is 2, from 200 / 100 in a smoke run. The callable is a template parameter,
// so no std::function call is added to what is timed.
template <typename Call>
double NanosecondsPerCall(int calls, const Call& call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) call();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
               .count() /
           calls;
}

// The control's length: as many ALU steps as one call of each scaling scenario takes, alone.
void Calibrate() {
    BenchContext& context = Context();
    const int calls = context.smoke ? 200 : 20000;
    const int eventId = std::stoi(GeneratedConfig::BiIdOf(kReportEventIndex));
    const std::string biId = GeneratedConfig::BiIdOf(kReportEventIndex);
    std::vector<std::string> args;
    for (int i = 0; i < 8; ++i) args.push_back("value " + std::to_string(i));
    NuBiDataReportWrapper* bi = NuBiDataReportWrapper::GetInstance();
    ZerelDataReportWrapper& message = ZerelDataReportWrapper::Instance();
    const double report = NanosecondsPerCall(calls, [&] { bi->Report(eventId, args); });
    // A quarter of the calls. GetMsg is timed together with SendMsg because the control stands for
    // the pair.
    const double send = NanosecondsPerCall(calls / 4, [&] {
        LogInfo info = message.GetMsg(biId, R"({"param_0":"value 0","param_1":"value 1"})");
        message.SendMsg(info);
    });
    const uint64_t probe = 100000;
    // Time of a single step: each call spins 100000 steps, so that the call and the clock weigh
    // almost nothing. DoNotOptimize keeps the compiler from dropping a result nobody reads.
    const double spin =
        NanosecondsPerCall(calls / 100, [&] { benchmark::DoNotOptimize(ControlCall(probe)); }) /
        static_cast<double>(probe);
    // If Report takes 800 ns and a step 0.4 ns, the control spins 2000 steps. The lower bound of 1
    // keeps the control from becoming an empty loop when the quotient rounds down to 0.
    context.controlSpinsReport = std::max<uint64_t>(1, static_cast<uint64_t>(report / spin));
    context.controlSpinsSendMsg = std::max<uint64_t>(1, static_cast<uint64_t>(send / spin));
    std::cerr << "Control: " << context.controlSpinsReport << " steps for Report (" << report
              << " ns), " << context.controlSpinsSendMsg << " for GetMsg+SendMsg (" << send
              << " ns)" << std::endl;
}

// "1000,10000" gives {1000, 10000}, and a trailing comma adds nothing. An empty list gives no
// sizes, so no load configs are generated. An item that does not start with a number makes
// std::stoul throw.
std::vector<size_t> ParseSizes(const std::string& list) {
    std::vector<size_t> sizes;
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ',')) sizes.push_back(std::stoul(item));
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    BenchContext& context = Context();
    std::vector<size_t> loadSizes = {1000, 10000, 100000};
    // Arguments this program does not know are collected here, after the program name, for Google
    // Benchmark to parse.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            context.smoke = true;
        } else if (arg.rfind("--events=", 0) == 0) {
            // 9 is the length of "--events=", as 13 is that of "--chart-data=" below. The given
            // sizes replace the default ones.
            loadSizes = ParseSizes(arg.substr(9));
        } else if (arg.rfind("--chart-data=", 0) == 0) {
            context.chartData = arg.substr(13);
        } else {
            rest.push_back(argv[i]);
        }
    }
    // Kept in a named string because `rest` holds only pointers, and Initialize needs a writable
    // char* that is still alive.
    std::string minTime = "--benchmark_min_time=0.001";
    if (context.smoke) rest.push_back(minTime.data());
    int restCount = static_cast<int>(rest.size());
    // Initialize takes out the flags it recognises and lowers restCount, so whatever remains after
    // the program name is a mistyped flag and ends the run with 2.
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;

    context.probePath = SelfFolder() + "/bigdata_load_probe";
    // hardware_concurrency may return 0 when the count is unknown; one core is assumed then.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    context.cores = static_cast<int>(cores);
    // Six cores give 2 and 4; a single core leaves the list empty.
    for (const int threads : {2, 4, 8}) {
        if (static_cast<unsigned>(threads) <= cores) context.threadCounts.push_back(threads);
    }

    std::cerr << "Generating configs..." << std::endl;
    context.loaded = std::make_unique<GeneratedConfig>(10000);
    // Built from the very config the library loads below, which is what makes their answers
    // comparable.
    context.floors = std::make_unique<Floors>(*context.loaded);
    // Six mixes: skewed and not, each with 0, 2 and 32 arguments.
    for (const bool skewed : {true, false}) {
        for (const size_t argCount : {0, 2, 32}) {
            context.mixes.push_back(std::make_unique<Mix>(*context.loaded, skewed, argCount));
        }
    }
    for (const size_t events : loadSizes) {
        context.loadConfigs[events] = std::make_unique<GeneratedConfig>(events);
    }

    // Set before the library loads, so that log lines passed to the sink are dropped rather than
    // printed during the load and the timed calls.
    loglet::SetLineSink([](int, const std::wstring&) {});
    // The root has to be set before the two loads, which are meant to read the generated files
    // under it.
    ktfileutil::SetConfigRoot(context.loaded->Root());
    BigdataReportRouter::Init();
    if (!BigdataMapUtil::GetInstance().LoadBigdataMap() ||
        !NuServerEventClassFactory::GetInstance().Load()) {
        std::cerr << "the library did not load the generated config" << std::endl;
        return 1;
    }
    // The checks come before any timing, so no ratio is printed for a floor that does different
    // work. Calibrate then runs on tables that are already loaded.
    if (!CheckSameWork() || !CheckMixes()) return 1;
    Calibrate();

    RegisterReportBenchmarks();
    RegisterMixBenchmarks();
    RegisterSendMsgBenchmarks();
    RegisterRouterBenchmarks();
    RegisterLoadBenchmarks();
    RegisterThreadBenchmarks();

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A partial run (a --benchmark_filter) leaves rows "absent"; that is no failure.
    Summary::Get().Print(std::cout);
    if (!context.chartData.empty()) Summary::Get().WriteJson(context.chartData);
    return 0;
}
