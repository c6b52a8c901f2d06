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

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the same environment.
extern char** environ;

namespace {

// The figures one child prints, filled by RunProbe. Times are in nanoseconds, the heap peak in
// bytes and the two RSS values in kilobytes.
struct ProbeResult {
    bool ok = false;
    long long ns = 0;
    long long parseNs = 0;
    size_t heapPeak = 0;
    long maxRssKb = 0;
    long rssGrowthKb = 0;
};

// Starts the probe with a kind and a folder, reads its standard output to the end, waits for it
// and parses the line. A failure to start, a bad exit or an unexpected line throws; LoadPaired
// turns that into a skipped benchmark.
ProbeResult RunProbe(const std::string& kind, const std::string& folder) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe. It also closes the read end,
    // which only the parent uses.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string& program = Context().probePath;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(kind.c_str()),
                    const_cast<char*>(folder.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number itself, so the result is tested directly and not
    // through errno.
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end: while any is open, the read loop below would not
    // see the end of the output and would hang.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + program);
    }
    std::string output;
    char buffer[256];
    ssize_t got = 0;
    // The pipe is emptied before waitpid. The other way round, a child that filled the pipe would
    // block on writing while the parent waited for it to exit.
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0) {
        output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);

    ProbeResult result;
    int ok = 0;
    // All six fields must be read, the child must have exited normally with 0, and it must report
    // ok=1. Field names and order have to match what the probe prints.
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

// Each iteration loads the file in fresh processes through the library and through tinyxml2
// alone, alternately, and keeps the best time of each (other work on the machine only ever adds
// time). The iteration's time is the library's; counters give both sides.
void LoadPaired(benchmark::State& state, const std::string& product, const std::string& floor,
                size_t events) {
    const GeneratedConfig& config = *Context().loadConfigs.at(events);
    const int attempts = Context().smoke ? 1 : kAttempts;
    // One sum for each counter, in the order of `names` below; the two arrays must be changed
    // together.
    double sums[7] = {0, 0, 0, 0, 0, 0, 0};
    for (auto _ : state) {
        ProbeResult mine, least;
        try {
            for (int attempt = 0; attempt < attempts; ++attempt) {
                // The side that goes first changes with each attempt: product, floor, product. An
                // advantage of running second, such as a file already cached, thus does not stay
                // with one side.
                const bool productFirst = attempt % 2 == 0;
                const ProbeResult first = RunProbe(productFirst ? product : floor, config.Root());
                const ProbeResult second = RunProbe(productFirst ? floor : product, config.Root());
                const ProbeResult& a = productFirst ? first : second;
                const ProbeResult& b = productFirst ? second : first;
                // The whole result of the fastest run is kept, so the memory figures come from
                // that run and are not the smallest ones seen.
                if (attempt == 0 || a.ns < mine.ns) mine = a;
                if (attempt == 0 || b.ns < least.ns) least = b;
            }
        } catch (const std::exception& error) {
            // SkipWithError only marks the benchmark as failed; the `break` is what leaves the
            // loop.
            state.SkipWithError(error.what());
            break;
        }
        // Manual time is given in seconds, so 5000000 ns become 0.005.
        state.SetIterationTime(static_cast<double>(mine.ns) / 1e9);
        sums[0] += static_cast<double>(mine.ns) / 1e6;
        sums[1] += static_cast<double>(least.ns) / 1e6;
        sums[2] += static_cast<double>(least.parseNs) / 1e6;
        // Heap peaks are bytes and are divided by 1048576; the RSS values below are kilobytes and
        // need only 1024. Both end up in the same unit.
        sums[3] += static_cast<double>(mine.heapPeak) / (1 << 20);
        sums[4] += static_cast<double>(least.heapPeak) / (1 << 20);
        sums[5] += static_cast<double>(mine.maxRssKb) / 1024;
        sums[6] += static_cast<double>(least.maxRssKb) / 1024;
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs == 0) return;
    const char* names[7] = {"product_ms",      "floor_ms",      "floor_parse_only_ms",
                            "product_heap_MB", "floor_heap_MB", "product_rss_MB",
                            "floor_rss_MB"};
    // Averages over the iterations. The summary rows refer to these counters by name, so a renamed
    // one must be changed in RegisterLoadBenchmarks too.
    for (int i = 0; i < 7; ++i) state.counters[names[i]] = sums[i] / runs;
}

// Short form for names: 10000 gives "10k", while 1500 is no whole thousand and stays "1500".
std::string Events(size_t events) {
    return events % 1000 == 0 ? std::to_string(events / 1000) + "k" : std::to_string(events);
}

}  // namespace

void RegisterLoadBenchmarks() {
    for (const auto& entry : Context().loadConfigs) {
        const size_t events = entry.first;
        // Larger files get fewer iterations: 8 below 10000 events, 4 from there and 2 from 100000.
        // With three attempts of two processes each, even 2 iterations start 12 children.
        const int iterations = Context().smoke ? 1 : events >= 100000 ? 2 : events >= 10000 ? 4 : 8;
        // A factor for the targets below: from 100000 events they are 2.0 for time and 1.3 for
        // heap, and for smaller files both become 0. Peak RSS gets 0 at every size.
        const double target = events >= 100000 ? 1 : 0;
        const struct {
            const char* title;
            const char* product;
            const char* floor;
        } kinds[] = {{"LoadBigdataMap", "map", "xml-map"},
                     {"catalogue Load", "catalogue", "xml-catalogue"}};
        for (const auto& kind : kinds) {
            const std::string name =
                std::string("Load/") + kind.product + "/events:" + Events(events);
            // Copied into strings because the lambda keeps them by value and runs long after this
            // function has returned.
            const std::string product = kind.product;
            const std::string floor = kind.floor;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [product, floor, events](benchmark::State& state) {
                                             LoadPaired(state, product, floor, events);
                                         })
                ->UseManualTime()
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond);
            // Three rows come from one benchmark, for time, peak heap and peak RSS. They share its
            // name and differ in the pair of counters they compare.
            const std::string label = std::string(kind.title) + ", " + Events(events) + " events";
            Summary& summary = Summary::Get();
            summary.Paired(label, name, "product_ms", "floor_ms", 2.0 * target, "ms");
            summary.Paired(label + ", peak heap", name, "product_heap_MB", "floor_heap_MB",
                           1.3 * target, "MB");
            summary.Paired(label + ", peak RSS", name, "product_rss_MB", "floor_rss_MB", 0, "MB");
        }
    }
}
