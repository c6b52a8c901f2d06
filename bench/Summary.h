// The short table printed after a run: each scenario beside its floor, the ratio, the target and
// whether it was met. Scenarios register their rows before the run; the reporter feeds every
// finished run in; Print works out the rows from the best run of each benchmark (the one with the
// least time per iteration, which holds best on a noisy machine).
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

    // Time per call of `product` against `floor`; met when the ratio is at most `target` (no
    // target when `target` is 0).
    void TimeRatio(const std::string& label, const std::string& product, const std::string& floor,
                   double target);
    // The same for the counter `counter` of both runs.
    void CounterRatio(const std::string& label, const std::string& product,
                      const std::string& floor, const std::string& counter, double target,
                      const std::string& unit);
    // Time per call of `many` against that of `few`; met when at most `target`.
    void Growth(const std::string& label, const std::string& many, const std::string& few,
                double target);
    // Throughput counter "calls_per_s" of `threaded` (run with `threads` threads) against
    // `threads` times that of `single`; met when at least `target`. `floorThreaded` and
    // `floorSingle` give the plain-table scaling beside it.
    void Scaling(const std::string& label, const std::string& threaded, const std::string& single,
                 int threads, double target, const std::string& floorThreaded,
                 const std::string& floorSingle);

    void Record(const benchmark::BenchmarkReporter::Run& run);
    // False when a benchmark a row needs did not run.
    bool Print(std::ostream& out) const;

  private:
    struct Best {
        double timeNs = 0;
        std::map<std::string, double> counters;
    };
    enum class Kind { kTime, kCounter, kGrowth, kScaling };
    struct Row {
        Kind kind;
        std::string label, product, floor, counter, unit, floorThreaded, floorSingle;
        double target = 0;
        int threads = 1;
    };

    const Best* Find(const std::string& name) const;

    std::vector<Row> rows_;
    std::map<std::string, Best> best_;
};

// Console output as usual, and every run handed to the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
};
