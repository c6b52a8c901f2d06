// Report of a mapped event with 2, 8 and 32 arguments, catalogue loaded, beside today's floor
// and the least-work floor.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchContext.h"
#include "NuBiDataReportWrapper.h"
#include "Paired.h"
#include "Summary.h"

namespace {

std::vector<std::string> Arguments(size_t count) {
    std::vector<std::string> args;
    for (size_t i = 0; i < count; ++i) args.push_back("value " + std::to_string(i));
    return args;
}

// Evaluated during static initialisation, before main runs, so it must not come to depend on
// anything main sets up.
const int kEventId = std::stoi(GeneratedConfig::BiIdOf(kReportEventIndex));

}  // namespace

void RegisterReportBenchmarks() {
    for (const int count : {2, 8, 32}) {
        const std::string name = "Report/args:" + std::to_string(count);
        // The body runs long after this loop has ended, so count is captured by value. The
        // argument list is built before the measured loop and shared by all three calls, which
        // keeps its construction out of the times.
        benchmark::RegisterBenchmark(name.c_str(), [count](benchmark::State& state) {
            const std::vector<std::string> args = Arguments(static_cast<size_t>(count));
            NuBiDataReportWrapper* wrapper = NuBiDataReportWrapper::GetInstance();
            const Floors& floors = *Context().floors;
            paired::Run(
                state, [&] { return wrapper->Report(kEventId, args); },
                [&] { return floors.Report(kEventId, args); },
                [&] { return floors.LeastReport(kEventId, args); });
        })->UseManualTime();
        Summary& summary = Summary::Get();
        // Both rows look the run up by the registered name, so it has to match exactly. The first
        // allows no more than today's floor, the second up to 1.5 times the least work.
        summary.Paired("Report, " + std::to_string(count) + " arguments", name, "product_ns",
                       "floor_ns", 1.0, "ns");
        summary.Paired("  against the least-work floor", name, "product_ns", "least_ns", 1.5, "ns");
    }
}
