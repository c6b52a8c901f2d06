#include "Summary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "BenchContext.h"

namespace {

// The format must hold exactly one floating-point conversion, and the result is cut at 63
// characters.
std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

// The unit is chosen before rounding: 1500 gives "1.50 us", while 999.6 is still below the
// threshold and prints as "1000 ns".
std::string Time(double ns) {
    if (ns >= 1e9) return Format("%.2f s", ns / 1e9);
    if (ns >= 1e6) return Format("%.2f ms", ns / 1e6);
    if (ns >= 1e3) return Format("%.2f us", ns / 1e3);
    return Format("%.0f ns", ns);
}

// Milliseconds are converted to nanoseconds first, so Time may pick another unit: 0.5 ms prints as
// "500.00 us".
std::string Value(double value, const std::string& unit) {
    if (unit == "ns") return Time(value);
    if (unit == "ms") return Time(value * 1e6);
    return Format("%.1f ", value) + unit;
}

void PrintLine(std::ostream& out, const std::string& label, const std::string& value,
               const std::string& floor, const std::string& ratio, const std::string& target,
               const std::string& status, const std::string& note) {
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%-46s %12s %12s %9s %10s  %-6s %s", label.c_str(),
                  value.c_str(), floor.c_str(), ratio.c_str(), target.c_str(), status.c_str(),
                  note.c_str());
    out << buffer << "\n";
}

// The median of `values` into `median`; false when there are none.
bool Median(std::vector<double> values, double& median) {
    if (values.empty()) return false;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // For 1, 3, 4, 10 the middle index is 2, so the result is (3 + 4) / 2 = 3.5; for 1, 3, 10 it
    // is the element at index 1, which is 3.
    median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return true;
}

}  // namespace

Summary& Summary::Get() {
    static Summary summary;
    return summary;
}

void Summary::Paired(const std::string& label, const std::string& name,
                     const std::string& productCounter, const std::string& floorCounter,
                     double target, const std::string& unit) {
    rows_.emplace_back(Kind::kPaired, label, name, name, productCounter, floorCounter, unit,
                       target);
}

// Empty counter names make Least compare the benchmarks' own run times instead of counters.
void Summary::TimeRatio(const std::string& label, const std::string& product,
                        const std::string& floor) {
    rows_.emplace_back(Kind::kTime, label, product, floor, "", "", "ns", 0);
}

void Summary::CounterRatio(const std::string& label, const std::string& product,
                           const std::string& floor, const std::string& counter,
                           const std::string& unit) {
    rows_.emplace_back(Kind::kCounter, label, product, floor, counter, counter, unit, 0);
}

void Summary::Growth(const std::string& label, const std::string& many, const std::string& few,
                     const std::string& counter, double target) {
    rows_.emplace_back(Kind::kGrowth, label, many, few, counter, counter, "ns", target);
}

// The control takes the floor's place in the row and decides the ratio; the benchmarks in floors
// only add figures to the note.
void Summary::Scaling(const std::string& label, const std::string& product,
                      const std::vector<std::string>& floors, const std::string& control,
                      int threads, double target) {
    Row row(Kind::kScaling, label, product, control, "calls_per_s", "calls_per_s", "", target);
    row.threads = threads;
    row.floors = floors;
    rows_.push_back(row);
}

// Two separate bounds: target caps the ratio to the idle run, limitNs caps the measured time
// itself. A value of 0 switches either one off.
void Summary::Latency(const std::string& label, const std::string& name, const std::string& idle,
                      const std::string& counter, double target, double limitNs,
                      const std::string& missedReason) {
    Row row(Kind::kLatency, label, name, idle, counter, counter, "ns", target);
    row.limit = limitNs;
    row.missedReason = missedReason;
    rows_.push_back(row);
}

void Summary::PerUnit(const std::string& label, const std::string& name,
                      const std::string& productCounter, const std::string& floorCounter,
                      double divisor, double limitNs) {
    Row row(Kind::kPerUnit, label, name, name, productCounter, floorCounter, "ns",
            limitNs > 0 ? 1.0 : 0);
    row.divisor = divisor;
    row.limit = limitNs;
    rows_.push_back(row);
}

void Summary::WorstGrowth(const std::string& label, const std::string& many, const std::string& few,
                          const std::string& counter, double target,
                          const std::string& missedReason) {
    Row row(Kind::kWorstGrowth, label, many, few, counter, counter, "ns", target);
    row.missedReason = missedReason;
    rows_.push_back(row);
}

// Skips aggregates, which would count the same repetitions twice, and failed runs. A benchmark
// whose runs all failed therefore shows up as absent.
void Summary::Record(const benchmark::BenchmarkReporter::Run& run) {
    if (run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration || run.error_occurred) {
        return;
    }
    RunResult result;
    // Converts from the run's own unit to nanoseconds: 2.5 in microseconds becomes 2.5 * 1e9 / 1e6
    // = 2500.
    result.timeNs = run.GetAdjustedRealTime() *
                    benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
    for (const auto& counter : run.counters) result.counters[counter.first] = counter.second.value;
    // The registered name, without the suffixes that fixed iterations or manual time add; runs
    // with a thread count keep it.
    std::string key = run.run_name.function_name;
    // Gives keys such as "Mix/Report/zipf/threads:8", the form that rows and ScalingOf use for
    // lookup. Repetitions gather under one key.
    if (!run.run_name.threads.empty()) key += "/" + run.run_name.threads;
    runs_[key].push_back(result);
}

// The smallest value over the repetitions, the one least disturbed by other load. An empty counter
// name selects the run time. When it returns false, value is left untouched.
bool Summary::Least(const std::string& name, const std::string& counter, double& value) const {
    const auto it = runs_.find(name);
    if (it == runs_.end()) return false;
    bool found = false;
    for (const RunResult& run : it->second) {
        const auto c = run.counters.find(counter);
        if (!counter.empty() && c == run.counters.end()) continue;
        const double v = counter.empty() ? run.timeNs : c->second;
        if (!found || v < value) value = v;
        found = true;
    }
    return found;
}

// The largest value over the repetitions, for rows where the worst case counts. Runs without the
// counter are passed over.
bool Summary::MostCounter(const std::string& name, const std::string& counter,
                          double& value) const {
    const auto it = runs_.find(name);
    if (it == runs_.end()) return false;
    bool found = false;
    for (const RunResult& run : it->second) {
        const auto c = run.counters.find(counter);
        if (c == run.counters.end()) continue;
        if (!found || c->second > value) value = c->second;
        found = true;
    }
    return found;
}

// Takes the ratio within each run first, then the median, since product and floor of one run met
// the same conditions. The printed ratio can thus differ from value over floor: runs of 100/50,
// 90/60 and 120/100 give a median of 1.50, while the least values are 90 and 50.
bool Summary::MedianRatio(const std::string& name, const std::string& productCounter,
                          const std::string& floorCounter, double& ratio) const {
    return MedianOfPairs(name, productCounter, floorCounter, false, ratio);
}

bool Summary::MedianCounter(const std::string& name, const std::string& counter,
                            double& value) const {
    const auto it = runs_.find(name);
    if (it == runs_.end()) return false;
    std::vector<double> values;
    for (const RunResult& run : it->second) {
        const auto c = run.counters.find(counter);
        if (c != run.counters.end()) values.push_back(c->second);
    }
    return Median(values, value);
}

bool Summary::MedianDifference(const std::string& name, const std::string& productCounter,
                               const std::string& floorCounter, double& difference) const {
    return MedianOfPairs(name, productCounter, floorCounter, true, difference);
}

bool Summary::MedianOfPairs(const std::string& name, const std::string& productCounter,
                            const std::string& floorCounter, bool difference, double& value) const {
    const auto it = runs_.find(name);
    if (it == runs_.end()) return false;
    std::vector<double> values;
    for (const RunResult& run : it->second) {
        const auto a = run.counters.find(productCounter);
        const auto b = run.counters.find(floorCounter);
        if (a == run.counters.end() || b == run.counters.end()) continue;
        // A run whose floor is zero has no ratio and is left out, but it still counts for a
        // difference.
        if (difference) {
            values.push_back(a->second - b->second);
        } else if (b->second > 0) {
            values.push_back(a->second / b->second);
        }
    }
    return Median(values, value);
}

// Throughput at the given thread count over throughput at one thread, so 6 million calls per
// second against 1 million gives 6.0. Fails unless both runs exist and the single-threaded one is
// positive.
bool Summary::ScalingOf(const std::string& name, int threads, double& scaling) const {
    double many = 0, one = 0;
    if (!MedianCounter(name + "/threads:" + std::to_string(threads), "calls_per_s", many) ||
        !MedianCounter(name + "/threads:1", "calls_per_s", one) || one <= 0) {
        return false;
    }
    scaling = many / one;
    return true;
}

Summary::Line Summary::Work(const Row& row) const {
    Line line;
    line.label = row.label;
    double value = 0, floor = 0, ratio = 0;
    bool present = false;
    switch (row.kind) {
        case Kind::kPaired:
            present = Least(row.product, row.productCounter, value) &&
                      Least(row.floor, row.floorCounter, floor) &&
                      MedianRatio(row.product, row.productCounter, row.floorCounter, ratio);
            break;
        case Kind::kCounter:
            present = MostCounter(row.product, row.productCounter, value) &&
                      MostCounter(row.floor, row.floorCounter, floor) && floor > 0;
            if (present) ratio = value / floor;
            break;
        case Kind::kTime:
        case Kind::kGrowth:
            present = Least(row.product, row.productCounter, value) &&
                      Least(row.floor, row.floorCounter, floor) && floor > 0;
            if (present) ratio = value / floor;
            if (row.kind == Kind::kGrowth) line.note = "(against the smaller call)";
            break;
        case Kind::kWorstGrowth:
            present = MostCounter(row.product, row.productCounter, value) &&
                      MostCounter(row.floor, row.floorCounter, floor) && floor > 0;
            if (present) ratio = value / floor;
            break;
        case Kind::kPerUnit:
            present = MedianDifference(row.product, row.productCounter, row.floorCounter, value) &&
                      Least(row.floor, row.floorCounter, floor);
            value /= row.divisor;
            // Shown as a fraction of the limit; without a limit, as a fraction of the floor's call.
            ratio = row.limit > 0 ? value / row.limit : floor > 0 ? value / floor : 0;
            line.note = "(per argument; floor: " +
                        std::string(row.floorCounter == "tight_ns" ? "tight" : "least-work") +
                        " call)";
            break;
        case Kind::kLatency: {
            const bool worst = row.productCounter == "max_ns";
            present = worst ? MostCounter(row.product, row.productCounter, value) &&
                                  MostCounter(row.floor, row.floorCounter, floor)
                            : MedianCounter(row.product, row.productCounter, value) &&
                                  MedianCounter(row.floor, row.floorCounter, floor);
            present = present && floor > 0;
            if (present) ratio = value / floor;
            break;
        }
        case Kind::kScaling: {
            line.atLeast = true;
            double control = 0;
            present = ScalingOf(row.product, row.threads, value) &&
                      ScalingOf(row.floor, row.threads, control) && control > 0;
            if (!present) break;
            ratio = value / control;
            line.value = Format("%.2fx", value);
            line.floor = Format("%.2fx", control);
            for (const std::string& other : row.floors) {
                double scaling = 0;
                if (!ScalingOf(other, row.threads, scaling)) continue;
                const std::string name = other.substr(other.rfind('/') + 1);
                line.note += (line.note.empty() ? "(" : ", ") + name + " " +
                             Format("%.2f", scaling / control);
            }
            if (!line.note.empty()) line.note += " of the control's)";
            break;
        }
    }
    line.present = present;
    if (!present) {
        line.value = line.floor = line.ratio = line.target = "-";
        line.status = "absent";
        line.note.clear();
        return line;
    }
    if (line.value.empty()) line.value = Value(value, row.unit);
    if (line.floor.empty()) line.floor = Value(floor, row.unit);
    line.ratio = Format("%.2f", ratio);
    line.ratioValue = ratio;
    line.targetValue = row.target;
    line.target = "-";
    bool met = true, judged = false;
    if (row.target > 0) {
        line.target = (line.atLeast ? ">= " : "<= ") + Format("%.2f", row.target);
        met = line.atLeast ? ratio >= row.target : ratio <= row.target;
        judged = true;
    }
    if (row.kind == Kind::kPerUnit) {
        if (row.limit > 0) {
            line.target = "<= " + Time(row.limit);
            met = value <= row.limit;
            judged = true;
        }
    } else if (row.limit > 0) {
        line.target = (judged ? line.target + ", " : std::string()) + "< " + Time(row.limit);
        met = met && value < row.limit;
        judged = true;
    }
    // A smoke run's tiny counts say nothing of the targets: none of its rows is judged.
    if (Context().smoke) met = true;
    if (judged) line.status = Context().smoke ? "-" : met ? "met" : "MISSED";
    if (!met && row.kind == Kind::kLatency && row.limit > 0 && floor >= row.limit) {
        // The idle run of the same size missed the limit too: the time is the machine's.
        line.note = "(the idle run is as slow: a thread descheduled, not a wait for a reload)";
    } else if (!met && !row.missedReason.empty()) {
        line.note = "(" + row.missedReason + ")";
    }
    return line;
}

void Summary::Print(std::ostream& out) const {
    out << "\n";
    PrintLine(out, "scenario", "value", "floor", "ratio", "target", "result", "");
    for (const Row& row : rows_) {
        const Line line = Work(row);
        PrintLine(out, line.label, line.value, line.floor, line.ratio, line.target, line.status,
                  line.note);
    }
}

void Summary::WriteJson(const std::string& path) const {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::string scenario;
    for (const Row& row : rows_) {
        const Line line = Work(row);
        // Indented rows belong to the scenario above them.
        if (row.label.rfind("  ", 0) != 0) scenario = row.label;
        // Work returns early for an absent row, before it fills in ratio and target, so a reader
        // should check "present" first.
        rows.push_back({{"label", row.label},
                        {"scenario", scenario},
                        {"kind", row.kind == Kind::kScaling   ? "scaling"
                                 : row.kind == Kind::kPerUnit ? "per_unit"
                                                              : "ratio"},
                        {"present", line.present},
                        {"ratio", line.ratioValue},
                        {"target", line.targetValue},
                        {"at_least", line.atLeast},
                        {"status", line.status}});
    }
    nlohmann::ordered_json throughput = nlohmann::ordered_json::object();
    // The mixes' median ratios against the least-work floor, by thread count.
    nlohmann::ordered_json mixes = nlohmann::ordered_json::object();
    for (const auto& entry : runs_) {
        // Splits "Mix/Report/zipf/threads:8" into "Mix/Report/zipf" and "8"; the 9 is the length
        // of "/threads:". Keys without a thread count are skipped.
        const size_t at = entry.first.rfind("/threads:");
        if (at == std::string::npos) continue;
        const std::string name = entry.first.substr(0, at);
        const std::string threads = entry.first.substr(at + 9);
        double value = 0;
        if (MedianCounter(entry.first, "calls_per_s", value)) throughput[name][threads] = value;
        // Mixes with a fixed argument count are left out; they serve the cost per argument, not
        // the ratio by thread count.
        if (name.rfind("Mix/", 0) == 0 && name.find("/args:") == std::string::npos &&
            MedianRatio(entry.first, "product_ns", "floor_ns", value)) {
            mixes[name][threads] = value;
        }
    }
    std::ofstream file(path);
    file << nlohmann::ordered_json{{"rows", rows}, {"throughput", throughput}, {"mixes", mixes}}
                .dump(1)
         << "\n";
}

// Stores the results before the normal console output, then reports progress on stderr, apart from
// the table on stdout. The clock starts at the first call, so the elapsed time leaves out whatever
// ran before the first report.
void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    static const auto start = std::chrono::steady_clock::now();
    static int done = 0;
    for (const Run& run : runs) Summary::Get().Record(run);
    ConsoleReporter::ReportRuns(runs);
    if (runs.empty()) return;
    ++done;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "[bench %4.0f s] %d runs done, last %s\n", seconds, done,
                 runs.front().benchmark_name().c_str());
    std::fflush(stderr);
}
