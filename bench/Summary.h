// The short table printed after a run: each scenario beside its floor, the ratio, the target and
// whether it was met. Scenarios register their rows before the run; the reporter feeds every
// finished run in; Print works the rows out from all repetitions of each benchmark.
//
// Thread safety: none; used from the benchmark's main thread only.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <utility>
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
    // Scaling against the machine: the median "calls_per_s" of `product` run with `threads`
    // threads against that with one thread, as a fraction of the same scaling of `control` (a
    // pure ALU loop) in the same run; met when at least `target`. `floors` are shown beside it
    // the same way. Names are the registered ones; runs are told apart by "/threads:N".
    void Scaling(const std::string& label, const std::string& product,
                 const std::vector<std::string>& floors, const std::string& control, int threads,
                 double target);
    // A latency counter of `name` beside that of `idle` (same run): the median over repetitions,
    // or for "max_ns" the largest. Met when the ratio is at most `target` (none when 0) and, when
    // `limitNs` is not 0, the value below it. `missedReason` is printed beside a MISSED row.
    void Latency(const std::string& label, const std::string& name, const std::string& idle,
                 const std::string& counter, double target, double limitNs,
                 const std::string& missedReason);
    // What `name` costs above its floor per unit of work: the median over the repetitions of
    // (`productCounter` - `floorCounter`) / `divisor`; met when at most `limitNs`. The ratio shown
    // is that cost as a fraction of the limit; with `limitNs` 0 it is shown against the floor's
    // call and not judged.
    void PerUnit(const std::string& label, const std::string& name,
                 const std::string& productCounter, const std::string& floorCounter, double divisor,
                 double limitNs);
    // The largest `counter` of `many` against that of `few`; met when at most `target`.
    void WorstGrowth(const std::string& label, const std::string& many, const std::string& few,
                     const std::string& counter, double target, const std::string& missedReason);

    void Record(const benchmark::BenchmarkReporter::Run& run);
    void Print(std::ostream& out) const;
    // The rows as Print works them out, and the median "calls_per_s" of every threaded run, as
    // JSON for the chart (scripts/bench-chart.py).
    void WriteJson(const std::string& path) const;

  private:
    enum class Kind {
        kPaired,
        kTime,
        kCounter,
        kGrowth,
        kScaling,
        kLatency,
        kWorstGrowth,
        kPerUnit
    };
    struct Row {
        Row(Kind k, std::string l, std::string p, std::string f, std::string pc, std::string fc,
            std::string u, double t)
            : kind(k),
              label(std::move(l)),
              product(std::move(p)),
              floor(std::move(f)),
              productCounter(std::move(pc)),
              floorCounter(std::move(fc)),
              unit(std::move(u)),
              target(t) {}
        Kind kind;
        std::string label, product, floor, productCounter, floorCounter, unit;
        double target = 0;
        int threads = 1;
        std::vector<std::string> floors;
        double limit = 0;
        double divisor = 1;
        std::string missedReason;
    };
    // One row as printed.
    struct Line {
        std::string label, value, floor, ratio, target, status, note;
        double ratioValue = 0, targetValue = 0;
        bool atLeast = false, present = false;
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
    bool MedianCounter(const std::string& name, const std::string& counter, double& value) const;
    // Median over the repetitions of `name` of (`productCounter` - `floorCounter`).
    bool MedianDifference(const std::string& name, const std::string& productCounter,
                          const std::string& floorCounter, double& difference) const;
    // Median over the repetitions of `name` of the two counters' difference or ratio.
    bool MedianOfPairs(const std::string& name, const std::string& productCounter,
                       const std::string& floorCounter, bool difference, double& value) const;
    // Median calls_per_s with `threads` threads against that with one thread (a speed-up).
    bool ScalingOf(const std::string& name, int threads, double& scaling) const;
    Line Work(const Row& row) const;

    std::vector<Row> rows_;
    std::map<std::string, std::vector<RunResult>> runs_;
};

// Console output as usual, and every run handed to the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
};
