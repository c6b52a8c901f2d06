#include "Summary.h"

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

void Summary::TimeRatio(const std::string& label, const std::string& product,
                        const std::string& floor, double target) {
    Row row{Kind::kTime, label, product, floor, "", "", "", "", target, 1};
    rows_.push_back(row);
}

void Summary::CounterRatio(const std::string& label, const std::string& product,
                           const std::string& floor, const std::string& counter, double target,
                           const std::string& unit) {
    Row row{Kind::kCounter, label, product, floor, counter, unit, "", "", target, 1};
    rows_.push_back(row);
}

void Summary::Growth(const std::string& label, const std::string& many, const std::string& few,
                     double target) {
    Row row{Kind::kGrowth, label, many, few, "", "", "", "", target, 1};
    rows_.push_back(row);
}

void Summary::Scaling(const std::string& label, const std::string& threaded,
                      const std::string& single, int threads, double target,
                      const std::string& floorThreaded, const std::string& floorSingle) {
    Row row{Kind::kScaling, label,       threaded, single, "calls_per_s", "",
            floorThreaded,  floorSingle, target,   threads};
    rows_.push_back(row);
}

void Summary::Record(const benchmark::BenchmarkReporter::Run& run) {
    if (run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration || run.error_occurred) {
        return;
    }
    // The registered name, without the suffixes that fixed iterations or manual time add.
    const std::string name = run.run_name.function_name;
    const double timeNs = run.GetAdjustedRealTime() *
                          benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                          benchmark::GetTimeUnitMultiplier(run.time_unit);
    auto found = best_.find(name);
    if (found != best_.end() && found->second.timeNs <= timeNs) return;
    Best& best = best_[name];
    best.timeNs = timeNs;
    best.counters.clear();
    for (const auto& counter : run.counters) best.counters[counter.first] = counter.second.value;
}

const Summary::Best* Summary::Find(const std::string& name) const {
    const auto it = best_.find(name);
    return it == best_.end() ? nullptr : &it->second;
}

bool Summary::Print(std::ostream& out) const {
    bool complete = true;
    out << "\n";
    Line(out, "scenario", "value", "floor", "ratio", "target", "result", "");
    for (const Row& row : rows_) {
        const Best* product = Find(row.product);
        const Best* floor = Find(row.floor);
        if (product == nullptr || floor == nullptr) {
            Line(out, row.label, "-", "-", "-", "-", "absent", "");
            complete = false;
            continue;
        }
        std::string value, floorText, note;
        double ratio = 0;
        bool atLeast = false;
        switch (row.kind) {
            case Kind::kTime:
                value = Time(product->timeNs);
                floorText = Time(floor->timeNs);
                ratio = product->timeNs / floor->timeNs;
                break;
            case Kind::kGrowth:
                value = Time(product->timeNs);
                floorText = Time(floor->timeNs);
                ratio = product->timeNs / floor->timeNs;
                note = "(against the smaller call)";
                break;
            case Kind::kCounter: {
                const double a =
                    product->counters.count(row.counter) ? product->counters.at(row.counter) : 0;
                const double b =
                    floor->counters.count(row.counter) ? floor->counters.at(row.counter) : 0;
                value = row.unit == "ns" ? Time(a) : Format("%.1f ", a) + row.unit;
                floorText = row.unit == "ns" ? Time(b) : Format("%.1f ", b) + row.unit;
                ratio = b > 0 ? a / b : 0;
                break;
            }
            case Kind::kScaling: {
                const double many =
                    product->counters.count(row.counter) ? product->counters.at(row.counter) : 0;
                const double one =
                    floor->counters.count(row.counter) ? floor->counters.at(row.counter) : 0;
                value = Format("%.2f M/s", many / 1e6);
                floorText = Format("%.2f M/s", row.threads * one / 1e6);
                ratio = one > 0 ? many / (row.threads * one) : 0;
                atLeast = true;
                const Best* plainMany = Find(row.floorThreaded);
                const Best* plainOne = Find(row.floorSingle);
                if (plainMany != nullptr && plainOne != nullptr &&
                    plainOne->counters.count(row.counter) &&
                    plainMany->counters.count(row.counter)) {
                    note = "(plain tables scale " +
                           Format("%.2f", plainMany->counters.at(row.counter) /
                                              (row.threads * plainOne->counters.at(row.counter))) +
                           ")";
                }
                break;
            }
        }
        std::string target = "-", status = "";
        if (row.target > 0) {
            target = (atLeast ? ">= " : "<= ") + Format("%.2f", row.target);
            status = (atLeast ? ratio >= row.target : ratio <= row.target) ? "met" : "MISSED";
        }
        Line(out, row.label, value, floorText, Format("%.2f", ratio), target, status, note);
    }
    return complete;
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) Summary::Get().Record(run);
    ConsoleReporter::ReportRuns(runs);
}
