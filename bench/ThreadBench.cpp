// Throughput of Report with 1, 2, 4 and 8 host threads (none above the machine's cores), and the
// latency of a lookup while another thread reloads the report map.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchContext.h"
#include "BigdataMapUtil.h"
#include "NuBiDataReportWrapper.h"
#include "Summary.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kEventId = std::stoi(GeneratedConfig::BiIdOf(kReportEventIndex));

std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    for (int i = 0; i < 8; ++i) args.push_back("value " + std::to_string(i));
    return args;
}

// The calls per second of `threads` threads that each make `calls` calls, from the moment all
// are ready until the last is done.
template <typename Call>
double CallsPerSecond(int threads, int calls, const Call& call) {
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            ready.fetch_add(1);
            while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
            for (int i = 0; i < calls; ++i) call();
        });
    }
    while (ready.load() != threads) std::this_thread::yield();
    const auto start = Clock::now();
    go.store(true, std::memory_order_release);
    for (std::thread& worker : workers) worker.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return static_cast<double>(calls) * threads / elapsed;
}

// Each iteration measures `threads` threads and one thread, in alternating order, so that both
// meet the same state of the machine. Counters: "calls_per_s" (all threads together) and
// "single_calls_per_s"; the iteration's time is that of the threaded calls.
template <typename Call>
void Throughput(benchmark::State& state, int threads, Call call) {
    const int calls = Context().smoke ? 100 : 20000;
    double many = 0, one = 0;
    bool threadedFirst = true;
    for (auto _ : state) {
        double threaded = 0, single = 0;
        if (threadedFirst) {
            threaded = CallsPerSecond(threads, calls, call);
            single = CallsPerSecond(1, calls, call);
        } else {
            single = CallsPerSecond(1, calls, call);
            threaded = CallsPerSecond(threads, calls, call);
        }
        threadedFirst = !threadedFirst;
        state.SetIterationTime(static_cast<double>(calls) * threads / threaded);
        many += threaded;
        one += single;
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs == 0) return;
    state.counters["calls_per_s"] = many / runs;
    state.counters["single_calls_per_s"] = one / runs;
}

// Calls `call` back to back for a fixed stretch of time (the calls of a lookup that waits behind
// a reload differ by five orders of magnitude, which defeats an iteration count estimated from
// the first calls) and times every call. The iteration's time is the mean per call; the median,
// the 99th percentile and the slowest call become counters.
template <typename Call>
void Latency(benchmark::State& state, Call call) {
    const auto stretch = std::chrono::milliseconds(Context().smoke ? 20 : 1000);
    std::vector<double> samples;
    samples.reserve(1 << 22);
    for (auto _ : state) {
        const auto begin = Clock::now();
        auto end = begin;
        while (end - begin < stretch) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(call());
            end = Clock::now();
            if (samples.size() < samples.capacity()) {
                samples.push_back(std::chrono::duration<double, std::nano>(end - start).count());
            }
        }
        double total = 0;
        for (const double sample : samples) total += sample;
        state.SetIterationTime(total / static_cast<double>(samples.size()) / 1e9);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["calls"] = static_cast<double>(samples.size());
    state.counters["p50_ns"] = samples[samples.size() / 2];
    state.counters["p99_ns"] = samples[samples.size() * 99 / 100];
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

}  // namespace

void RegisterThreadBenchmarks() {
    for (const int threads : Context().threadCounts) {
        const std::string suffix = "/threads:" + std::to_string(threads);
        benchmark::RegisterBenchmark(
            ("Threads/Report" + suffix).c_str(),
            [threads](benchmark::State& state) {
                const std::vector<std::string> args = Arguments();
                NuBiDataReportWrapper* wrapper = NuBiDataReportWrapper::GetInstance();
                Throughput(state, threads, [&] { wrapper->Report(kEventId, args); });
            })
            ->UseManualTime()
            ->Iterations(Context().smoke ? 1 : 10);
        benchmark::RegisterBenchmark(("Floor/Threads/Report" + suffix).c_str(),
                                     [threads](benchmark::State& state) {
                                         const std::vector<std::string> args = Arguments();
                                         const Floors& floors = *Context().floors;
                                         Throughput(state, threads,
                                                    [&] { floors.Report(kEventId, args); });
                                     })
            ->UseManualTime()
            ->Iterations(Context().smoke ? 1 : 10);
        Summary::Get().Scaling("Report throughput, " + std::to_string(threads) + " threads",
                               "Threads/Report" + suffix, threads, 0.6,
                               "Floor/Threads/Report" + suffix);
    }

    const std::string biId = GeneratedConfig::BiIdOf(kReportEventIndex);
    benchmark::RegisterBenchmark("Lookup/OvexIdFromBI/idle",
                                 [biId](benchmark::State& state) {
                                     BigdataMapUtil& map = BigdataMapUtil::GetInstance();
                                     Latency(state, [&] { return map.OvexIdFromBI(biId); });
                                 })
        ->UseManualTime()
        ->Iterations(1);
    for (const int pause : {0, 10}) {
        const std::string name = "Lookup/OvexIdFromBI/reloading/pause_ms:" + std::to_string(pause);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [biId, pause](benchmark::State& state) {
                                         BigdataMapUtil& map = BigdataMapUtil::GetInstance();
                                         const Reloader reloader{std::chrono::milliseconds(pause)};
                                         Latency(state, [&] { return map.OvexIdFromBI(biId); });
                                         state.counters["reloads"] =
                                             static_cast<double>(reloader.Reloads());
                                     })
            ->UseManualTime()
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("Floor/Lookup/OvexIdFromBI",
                                 [biId](benchmark::State& state) {
                                     const Floors& floors = *Context().floors;
                                     Latency(state, [&] { return floors.OvexIdFromBI(biId); });
                                 })
        ->UseManualTime()
        ->Iterations(1);
    Summary& summary = Summary::Get();
    summary.TimeRatio("OvexIdFromBI", "Lookup/OvexIdFromBI/idle", "Floor/Lookup/OvexIdFromBI");
    for (const int pause : {0, 10}) {
        const std::string name = "Lookup/OvexIdFromBI/reloading/pause_ms:" + std::to_string(pause);
        const std::string label = pause == 0 ? "OvexIdFromBI, reloads back to back"
                                             : "OvexIdFromBI, 10 ms between reloads";
        summary.TimeRatio(label, name, "Floor/Lookup/OvexIdFromBI");
        summary.CounterRatio("  median", name, "Floor/Lookup/OvexIdFromBI", "p50_ns", "ns");
        summary.CounterRatio("  99th percentile", name, "Floor/Lookup/OvexIdFromBI", "p99_ns",
                             "ns");
        summary.CounterRatio("  slowest call", name, "Floor/Lookup/OvexIdFromBI", "max_ns", "ns");
    }
}
