// LoadBigdataMap and the catalogue's Load at 1k, 10k and 100k events, with peak memory, each
// beside the tinyxml2 parse of the same file. Every load runs in a fresh child process (the
// library reads each table once per process), which reports its own time and memory.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchContext.h"
#include "Summary.h"

extern char** environ;

namespace {

struct ProbeResult {
    bool ok = false;
    long long ns = 0;
    long long parseNs = 0;
    size_t heapPeak = 0;
    long maxRssKb = 0;
    long rssGrowthKb = 0;
};

ProbeResult RunProbe(const std::string& kind, const std::string& folder) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string& program = Context().probePath;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(kind.c_str()),
                    const_cast<char*>(folder.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + program);
    }
    std::string output;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0) {
        output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);

    ProbeResult result;
    int ok = 0;
    if (std::sscanf(output.c_str(),
                    "ok=%d ns=%lld parse_ns=%lld heap_peak=%zu maxrss_kb=%ld rss_growth_kb=%ld",
                    &ok, &result.ns, &result.parseNs, &result.heapPeak, &result.maxRssKb,
                    &result.rssGrowthKb) != 6 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0 || ok != 1) {
        throw std::runtime_error("load probe " + kind + " failed: " + output);
    }
    result.ok = true;
    return result;
}

constexpr int kAttempts = 3;

void LoadOnce(benchmark::State& state, const std::string& kind, size_t events) {
    const GeneratedConfig& config = *Context().loadConfigs.at(events);
    double heap = 0, rss = 0, growth = 0, parse = 0;
    for (auto _ : state) {
        // The best of a few fresh processes: other work on the machine only ever adds time.
        ProbeResult result;
        try {
            for (int attempt = 0; attempt < (Context().smoke ? 1 : kAttempts); ++attempt) {
                const ProbeResult next = RunProbe(kind, config.Root());
                if (attempt == 0 || next.ns < result.ns) result = next;
            }
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        state.SetIterationTime(static_cast<double>(result.ns) / 1e9);
        heap += static_cast<double>(result.heapPeak) / (1 << 20);
        rss += static_cast<double>(result.maxRssKb) / 1024;
        growth += static_cast<double>(result.rssGrowthKb) / 1024;
        parse += static_cast<double>(result.parseNs) / 1e6;
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs == 0) return;
    state.counters["heap_peak_MB"] = heap / runs;
    state.counters["maxrss_MB"] = rss / runs;
    state.counters["rss_growth_MB"] = growth / runs;
    if (kind.rfind("xml-", 0) == 0) state.counters["parse_only_ms"] = parse / runs;
}

std::string Events(size_t events) {
    return events % 1000 == 0 ? std::to_string(events / 1000) + "k" : std::to_string(events);
}

}  // namespace

void RegisterLoadBenchmarks() {
    for (const auto& entry : Context().loadConfigs) {
        const size_t events = entry.first;
        const int iterations = Context().smoke ? 1 : events >= 100000 ? 2 : events >= 10000 ? 4 : 8;
        const double target = events >= 100000 ? 1 : 0;
        const std::string suffix = "/events:" + Events(events);
        const struct {
            const char* title;
            const char* product;
            const char* floor;
        } kinds[] = {{"LoadBigdataMap", "map", "xml-map"},
                     {"catalogue Load", "catalogue", "xml-catalogue"}};
        for (const auto& kind : kinds) {
            const std::string name = std::string("Load/") + kind.product + suffix;
            const std::string floor = std::string("Floor/Load/tinyxml2-") + kind.product + suffix;
            const std::string product = kind.product;
            const std::string floorKind = kind.floor;
            benchmark::RegisterBenchmark(
                name.c_str(),
                [product, events](benchmark::State& state) { LoadOnce(state, product, events); })
                ->UseManualTime()
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(floor.c_str(),
                                         [floorKind, events](benchmark::State& state) {
                                             LoadOnce(state, floorKind, events);
                                         })
                ->UseManualTime()
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond);
            const std::string label = std::string(kind.title) + ", " + Events(events) + " events";
            Summary::Get().TimeRatio(label, name, floor, 2.0 * target);
            Summary::Get().CounterRatio(label + ", peak heap", name, floor, "heap_peak_MB",
                                        1.3 * target, "MB");
            Summary::Get().CounterRatio(label + ", peak RSS", name, floor, "maxrss_MB", 0, "MB");
        }
    }
}
