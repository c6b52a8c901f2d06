// Throughput with 1, 2, 4 and 8 host threads (none above the machine's cores), measured against
// the machine: a control, a pure ALU loop of about the length of one call, runs at the same
// thread counts in the same run, and each scenario's speed-up is shown as a fraction of the
// control's. And the latency of lookups by 8 reporting threads while the report map of 10k or
// 100k events is reloaded, beside the same lookups with no reload.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchContext.h"
#include "BigdataMapUtil.h"
#include "FileUtilControl.h"
#include "LogInfo.h"
#include "NuBiDataReportWrapper.h"
#include "Summary.h"
#include "ZerelDataReportWrapper.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kEventId = std::stoi(GeneratedConfig::BiIdOf(kReportEventIndex));
const char kJson[] = R"({"param_0":"value 0","param_1":"value 1"})";

std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    for (int i = 0; i < 8; ++i) args.push_back("value " + std::to_string(i));
    return args;
}

// One threaded run: every thread calls `call` until Google Benchmark has enough; "calls_per_s"
// is the calls of all threads together per second of wall-clock time.
template <typename Call>
void Throughput(benchmark::State& state, const Call& call) {
    for (auto _ : state) call();
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Registers `name` at one thread and at each of the run's thread counts, on long runs.
template <typename Body>
void RegisterScaling(const std::string& name, Body body) {
    benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark(name.c_str(), body);
    bench->Threads(1);
    for (const int threads : Context().threadCounts) bench->Threads(threads);
    bench->UseRealTime();
    if (!Context().smoke) bench->MinTime(0.5);
}

// Calls `call` back to back on each of `threads` threads for a fixed stretch of time and times
// every call (the calls of a lookup that waits behind a reload differ by five orders of
// magnitude, which defeats an iteration count estimated from the first calls). The median, the
// 99th and 99.9th percentiles and the slowest call become counters.
template <typename Call>
void Latency(benchmark::State& state, int threads, const Call& call) {
    const auto stretch = std::chrono::milliseconds(Context().smoke ? 20 : 1000);
    std::vector<std::vector<double>> perThread(static_cast<size_t>(threads));
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                std::vector<double>& samples = perThread[static_cast<size_t>(t)];
                samples.reserve(1 << 21);
                const auto begin = Clock::now();
                auto end = begin;
                while (end - begin < stretch && samples.size() < samples.capacity()) {
                    const auto start = Clock::now();
                    benchmark::DoNotOptimize(call());
                    end = Clock::now();
                    samples.push_back(
                        std::chrono::duration<double, std::nano>(end - start).count());
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
    }
    std::vector<double> samples;
    for (const std::vector<double>& part : perThread) {
        samples.insert(samples.end(), part.begin(), part.end());
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    double total = 0;
    for (const double sample : samples) total += sample;
    state.SetIterationTime(total / static_cast<double>(samples.size()) / 1e9);
    state.counters["calls"] = static_cast<double>(samples.size());
    state.counters["p50_ns"] = samples[samples.size() / 2];
    state.counters["p99_ns"] = samples[samples.size() * 99 / 100];
    state.counters["p999_ns"] = samples[samples.size() * 999 / 1000];
    state.counters["max_ns"] = samples.back();
}

// Reloads the report map over and over, with `pause` between two reloads, until destroyed.
class Reloader {
  public:
    explicit Reloader(std::chrono::milliseconds pause)
        : thread_([this, pause] {
              while (!stop_.load()) {
                  BigdataMapUtil::GetInstance().ReloadBigdataMap();
                  reloads_.fetch_add(1);
                  std::this_thread::sleep_for(pause);
              }
          }) {}
    ~Reloader() {
        stop_.store(true);
        thread_.join();
    }
    long Reloads() const { return reloads_.load(); }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<long> reloads_{0};
    std::thread thread_;
};

// Points the library at the config of `events` events and loads its map, for one run; then back
// to the config the other scenarios use.
class MapOfSize {
  public:
    explicit MapOfSize(const GeneratedConfig& config) {
        ktfileutil::SetConfigRoot(config.Root());
        BigdataMapUtil::GetInstance().ReloadBigdataMap();
    }
    ~MapOfSize() {
        ktfileutil::SetConfigRoot(Context().loaded->Root());
        BigdataMapUtil::GetInstance().ReloadBigdataMap();
    }
    MapOfSize(const MapOfSize&) = delete;
    MapOfSize& operator=(const MapOfSize&) = delete;
};

void RegisterScalingBenchmarks() {
    RegisterScaling("Scale/Report/ours", [](benchmark::State& state) {
        const std::vector<std::string> args = Arguments();
        NuBiDataReportWrapper* wrapper = NuBiDataReportWrapper::GetInstance();
        Throughput(state, [&] { benchmark::DoNotOptimize(wrapper->Report(kEventId, args)); });
    });
    RegisterScaling("Scale/Report/floor", [](benchmark::State& state) {
        const std::vector<std::string> args = Arguments();
        const Floors& floors = *Context().floors;
        Throughput(state, [&] { benchmark::DoNotOptimize(floors.Report(kEventId, args)); });
    });
    RegisterScaling("Scale/Report/least", [](benchmark::State& state) {
        const std::vector<std::string> args = Arguments();
        const Floors& floors = *Context().floors;
        Throughput(state, [&] { benchmark::DoNotOptimize(floors.LeastReport(kEventId, args)); });
    });
    RegisterScaling("Scale/SendMsg/ours", [](benchmark::State& state) {
        const std::string biId = GeneratedConfig::BiIdOf(kReportEventIndex);
        ZerelDataReportWrapper& wrapper = ZerelDataReportWrapper::Instance();
        Throughput(state, [&] {
            LogInfo info = wrapper.GetMsg(biId, kJson);
            benchmark::DoNotOptimize(wrapper.SendMsg(info));
        });
    });
    RegisterScaling("Scale/SendMsg/floor", [](benchmark::State& state) {
        const std::string biId = GeneratedConfig::BiIdOf(kReportEventIndex);
        const Floors& floors = *Context().floors;
        Throughput(state, [&] {
            LogInfo info;
            info.biId = biId;
            info.jsonParams = kJson;
            info.timestamp = Floors::Stamp();
            benchmark::DoNotOptimize(floors.SendMsg(info));
        });
    });
    for (const bool report : {true, false}) {
        RegisterScaling(
            report ? "Scale/Control/report-length" : "Scale/Control/sendmsg-length",
            [report](benchmark::State& state) {
                const uint64_t spins =
                    report ? Context().controlSpinsReport : Context().controlSpinsSendMsg;
                Throughput(state, [&] { benchmark::DoNotOptimize(ControlCall(spins)); });
            });
    }

    Summary& summary = Summary::Get();
    for (const int threads : Context().threadCounts) {
        const std::string suffix = ", " + std::to_string(threads) + " threads";
        summary.Scaling("Report speed-up" + suffix + " / control", "Scale/Report/ours",
                        {"Scale/Report/floor", "Scale/Report/least"}, "Scale/Control/report-length",
                        threads, 0.8);
    }
    for (const int threads : Context().threadCounts) {
        const std::string suffix = ", " + std::to_string(threads) + " threads";
        summary.Scaling("GetMsg+SendMsg speed-up" + suffix + " / control", "Scale/SendMsg/ours",
                        {"Scale/SendMsg/floor"}, "Scale/Control/sendmsg-length", threads,
                        threads == 8 ? 0.6 : 0);
    }
}

// Two ids in turn, so that every lookup searches the tables: a thread that looks up the same id
// again is answered from what it found last.
struct TwoIds {
    std::string ids[2];
    const std::string& Next() const {
        thread_local unsigned turn = 0;
        return ids[++turn & 1u];
    }
};

void RegisterReloadBenchmarks() {
    const TwoIds biId{{GeneratedConfig::BiIdOf(kReportEventIndex),
                       GeneratedConfig::BiIdOf(kReportEventIndex + 1)}};
    const int threads = std::min(8, std::max(1, Context().cores));
    benchmark::RegisterBenchmark("Lookup/OvexIdFromBI/idle",
                                 [biId](benchmark::State& state) {
                                     BigdataMapUtil& map = BigdataMapUtil::GetInstance();
                                     Latency(state, 1,
                                             [&] { return map.OvexIdFromBI(biId.Next()); });
                                 })
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("Floor/Lookup/OvexIdFromBI",
                                 [biId](benchmark::State& state) {
                                     const Floors& floors = *Context().floors;
                                     Latency(state, 1,
                                             [&] { return floors.OvexIdFromBI(biId.Next()); });
                                 })
        ->UseManualTime()
        ->Iterations(1);
    Summary& summary = Summary::Get();
    summary.TimeRatio("OvexIdFromBI", "Lookup/OvexIdFromBI/idle", "Floor/Lookup/OvexIdFromBI");

    const std::string reason = "slower than the idle run: lookups waited behind a reload";
    for (const size_t events : {size_t{10000}, size_t{100000}}) {
        const auto found = Context().loadConfigs.find(events);
        if (found == Context().loadConfigs.end()) continue;
        const GeneratedConfig* config = found->second.get();
        const std::string base = "Reload/map:" + std::to_string(events);
        // -1: no reloads (idle); else the pause between reloads.
        for (const int pause : {-1, 0, 10}) {
            const std::string name =
                base + (pause < 0 ? "/idle" : "/pause_ms:" + std::to_string(pause));
            benchmark::RegisterBenchmark(
                name.c_str(),
                [biId, pause, config, threads](benchmark::State& state) {
                    const MapOfSize map(*config);
                    BigdataMapUtil& util = BigdataMapUtil::GetInstance();
                    if (pause < 0) {
                        Latency(state, threads, [&] { return util.OvexIdFromBI(biId.Next()); });
                        return;
                    }
                    const Reloader reloader{std::chrono::milliseconds(pause)};
                    Latency(state, threads, [&] { return util.OvexIdFromBI(biId.Next()); });
                    state.counters["reloads"] = static_cast<double>(reloader.Reloads());
                })
                ->UseManualTime()
                ->Iterations(1);
        }
        const std::string size = events == 10000 ? "10k" : "100k";
        for (const int pause : {0, 10}) {
            const std::string name = base + "/pause_ms:" + std::to_string(pause);
            // The first row is the mean lookup.
            summary.TimeRatio("Lookups, " + size + ", " +
                                  (pause == 0 ? "back-to-back reloads" : "reloads 10 ms apart") +
                                  " / idle",
                              name, base + "/idle");
            summary.Latency("  median", name, base + "/idle", "p50_ns", 0, 0, "");
            summary.Latency("  99th percentile", name, base + "/idle", "p99_ns", 2.0, 0, reason);
            summary.Latency("  99.9th percentile", name, base + "/idle", "p999_ns", 2.0, 0, reason);
            // One sample, which the idle run shows to hold descheduling: shown, not judged.
            summary.Latency("  slowest lookup", name, base + "/idle", "max_ns", 0, 0, "");
        }
    }
    summary.WorstGrowth("Slowest lookup, back to back, 100k / 10k", "Reload/map:100000/pause_ms:0",
                        "Reload/map:10000/pause_ms:0", "max_ns", 0, "");
}

}  // namespace

uint64_t ControlCall(uint64_t spins) {
    uint64_t x = 0x9E3779B97F4A7C15u + spins;
    for (uint64_t i = 0; i < spins; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    return x;
}

void RegisterThreadBenchmarks() {
    RegisterScalingBenchmarks();
    RegisterReloadBenchmarks();
}
