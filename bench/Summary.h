// The short table printed after a run: each scenario beside its floor, the ratio, the target and
// whether it was met. Scenarios register their rows before the run; the reporter feeds every
// finished run in; Print works the rows out from all repetitions of each benchmark.
//
// Thread safety: none; used from the benchmark's main thread only.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class Summary {
  public:
    static Summary& Get();

    // The counters `productCounter` and `floorCounter` of the same runs of `name` (see Paired.h):
    // the ratio is the median over the repetitions of each run's own ratio; the figures shown are
    // the best of each side. Met when the ratio is at most `target` (no target when it is 0).
    void Paired(const std::string& label, const std::string& name,
                const std::string& productCounter, const std::string& floorCounter, double target,
                const std::string& unit);
    // The best time per iteration of `product` against that of `floor`, two benchmarks; no target.
    void TimeRatio(const std::string& label, const std::string& product, const std::string& floor);
    // The worst (largest) value of the counter `counter` over the repetitions of `product`
    // against that of `floor`; no target. For latencies, where the worst case is the point.
    void CounterRatio(const std::string& label, const std::string& product,
                      const std::string& floor, const std::string& counter,
                      const std::string& unit);
    // The best `counter` of `many` against that of `few`; met when at most `target`.
    void Growth(const std::string& label, const std::string& many, const std::string& few,
                const std::string& counter, double target);
    // The counter "calls_per_s" of `threaded` (run with `threads` threads) against `threads`
    // times its "single_calls_per_s" (one thread, same runs; see ThreadBench.cpp): the median
    // ratio over the repetitions, met when at least `target`. `floorThreaded` gives the same
    // scaling of the plain tables beside it.
    void Scaling(const std::string& label, const std::string& threaded, int threads, double target,
                 const std::string& floorThreaded);

    void Record(const benchmark::BenchmarkReporter::Run& run);
    void Print(std::ostream& out) const;

  private:
    enum class Kind { kPaired, kTime, kCounter, kGrowth, kScaling };
    struct Row {
        Kind kind;
        std::string label, product, floor, productCounter, floorCounter, unit;
        double target = 0;
        int threads = 1;
    };
    // One finished repetition: its time per iteration and its counters.
    struct RunResult {
        double timeNs = 0;
        std::map<std::string, double> counters;
    };

    // The least value of `counter` ("" for the time) over the runs of `name`; false when absent.
    bool Least(const std::string& name, const std::string& counter, double& value) const;
    bool MostCounter(const std::string& name, const std::string& counter, double& value) const;
    bool MedianRatio(const std::string& name, const std::string& productCounter,
                     const std::string& floorCounter, double& ratio) const;

    std::vector<Row> rows_;
    std::map<std::string, std::vector<RunResult>> runs_;
};

// Console output as usual, and every run handed to the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
};
