// NeedReportOvex with the plugin present, in both regions; CanReportBI.
#include <string>

#include <benchmark/benchmark.h>

#include "BenchContext.h"
#include "BigdataReportRouter.h"
#include "Paired.h"
#include "ProdfitControl.h"
#include "Summary.h"

namespace {

// Runs inside the benchmark body and not at registration: both regions are registered before
// either is measured, so setting it there would leave the overseas setting in force for both.
void SetRegion(bool china) {
    prodfit::Reset();
    prodfit::SetPlugins({"BigData"});
    prodfit::SetProperty("KTLoginGuide", china ? "china" : "oversea");
}

}  // namespace

void RegisterRouterBenchmarks() {
    const std::string eventId = GeneratedConfig::BiIdOf(kReportEventIndex);
    for (const bool china : {true, false}) {
        const std::string name = std::string("NeedReportOvex") + (china ? "/china" : "/overseas");
        // Captures by value because the body outlives this loop and function. The region is set
        // before the paired loop, so its cost is not timed.
        benchmark::RegisterBenchmark(name.c_str(), [china, eventId](benchmark::State& state) {
            SetRegion(china);
            const Floors& floors = *Context().floors;
            paired::Run(
                state, [&] { return BigdataReportRouter::NeedReportOvex(eventId); },
                [&] { return floors.NeedReportOvex(eventId); });
        })->UseManualTime();
        // A target of 0 leaves the row unjudged: the ratio is printed, but neither met nor missed.
        Summary::Get().Paired(std::string("NeedReportOvex, ") + (china ? "China" : "overseas"),
                              name, "product_ns", "floor_ns", 0, "ns");
    }
    benchmark::RegisterBenchmark("CanReportBI", [eventId](benchmark::State& state) {
        const Floors& floors = *Context().floors;
        paired::Run(
            state, [&] { return BigdataReportRouter::CanReportBI(eventId); },
            [&] { return floors.CanReportBI(eventId); });
    })->UseManualTime();
    Summary::Get().Paired("CanReportBI", "CanReportBI", "product_ns", "floor_ns", 0, "ns");
}
