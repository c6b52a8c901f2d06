#include "Summary.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

std::string Time(double ns) {
    if (ns >= 1e9) return Format("%.2f s", ns / 1e9);
    if (ns >= 1e6) return Format("%.2f ms", ns / 1e6);
    if (ns >= 1e3) return Format("%.2f us", ns / 1e3);
    return Format("%.0f ns", ns);
}

std::string Value(double value, const std::string& unit) {
    if (unit == "ns") return Time(value);
    if (unit == "ms") return Time(value * 1e6);
    return Format("%.1f ", value) + unit;
}

void Line(std::ostream& out, const std::string& label, const std::string& value,
          const std::string& floor, const std::string& ratio, const std::string& target,
          const std::string& status, const std::string& note) {
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%-40s %12s %12s %7s %8s  %-6s %s", label.c_str(),
                  value.c_str(), floor.c_str(), ratio.c_str(), target.c_str(), status.c_str(),
                  note.c_str());
    out << buffer << "\n";
}

}  // namespace

Summary& Summary::Get() {
    static Summary summary;
    return summary;
}

void Summary::Paired(const std::string& label, const std::string& name,
                     const std::string& productCounter, const std::string& floorCounter,
                     double target, const std::string& unit) {
    rows_.push_back({Kind::kPaired, label, name, name, productCounter, floorCounter, unit, target});
}

void Summary::TimeRatio(const std::string& label, const std::string& product,
                        const std::string& floor) {
    rows_.push_back({Kind::kTime, label, product, floor, "", "", "ns", 0});
}

void Summary::CounterRatio(const std::string& label, const std::string& product,
                           const std::string& floor, const std::string& counter,
                           const std::string& unit) {
    rows_.push_back({Kind::kCounter, label, product, floor, counter, counter, unit, 0});
}

void Summary::Growth(const std::string& label, const std::string& many, const std::string& few,
                     const std::string& counter, double target) {
    rows_.push_back({Kind::kGrowth, label, many, few, counter, counter, "ns", target});
}

void Summary::Scaling(const std::string& label, const std::string& threaded, int threads,
                      double target, const std::string& floorThreaded) {
    Row row{Kind::kScaling,       label, threaded, floorThreaded, "calls_per_s",
            "single_calls_per_s", "",    target};
    row.threads = threads;
    rows_.push_back(row);
}

void Summary::Record(const benchmark::BenchmarkReporter::Run& run) {
    if (run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration || run.error_occurred) {
        return;
    }
    RunResult result;
    result.timeNs = run.GetAdjustedRealTime() *
                    benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
    for (const auto& counter : run.counters) result.counters[counter.first] = counter.second.value;
    // The registered name, without the suffixes that fixed iterations or manual time add.
    runs_[run.run_name.function_name].push_back(result);
}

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

bool Summary::MedianRatio(const std::string& name, const std::string& productCounter,
                          const std::string& floorCounter, double& ratio) const {
    const auto it = runs_.find(name);
    if (it == runs_.end()) return false;
    std::vector<double> ratios;
    for (const RunResult& run : it->second) {
        const auto a = run.counters.find(productCounter);
        const auto b = run.counters.find(floorCounter);
        if (a != run.counters.end() && b != run.counters.end() && b->second > 0) {
            ratios.push_back(a->second / b->second);
        }
    }
    if (ratios.empty()) return false;
    std::sort(ratios.begin(), ratios.end());
    const size_t middle = ratios.size() / 2;
    ratio = ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
    return true;
}

void Summary::Print(std::ostream& out) const {
    out << "\n";
    Line(out, "scenario", "value", "floor", "ratio", "target", "result", "");
    for (const Row& row : rows_) {
        double value = 0, floor = 0, ratio = 0;
        bool present = false;
        bool atLeast = false;
        std::string valueText, floorText, note;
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
                if (row.kind == Kind::kGrowth) note = "(against the smaller call)";
                break;
            case Kind::kScaling: {
                atLeast = true;
                double one = 0;
                present = MostCounter(row.product, row.productCounter, value) &&
                          MostCounter(row.product, row.floorCounter, one) &&
                          MedianRatio(row.product, row.productCounter, row.floorCounter, ratio);
                if (!present) break;
                ratio /= row.threads;
                floor = row.threads * one;
                valueText = Format("%.2f M/s", value / 1e6);
                floorText = Format("%.2f M/s", floor / 1e6);
                double plain = 0;
                if (MedianRatio(row.floor, row.productCounter, row.floorCounter, plain)) {
                    note = "(plain tables scale " + Format("%.2f", plain / row.threads) + ")";
                }
                break;
            }
        }
        if (!present) {
            Line(out, row.label, "-", "-", "-", "-", "absent", "");
            continue;
        }
        if (valueText.empty()) valueText = Value(value, row.unit);
        if (floorText.empty()) floorText = Value(floor, row.unit);
        std::string target = "-", status;
        if (row.target > 0) {
            target = (atLeast ? ">= " : "<= ") + Format("%.2f", row.target);
            status = (atLeast ? ratio >= row.target : ratio <= row.target) ? "met" : "MISSED";
        }
        Line(out, row.label, valueText, floorText, Format("%.2f", ratio), target, status, note);
    }
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) Summary::Get().Record(run);
    ConsoleReporter::ReportRuns(runs);
}
