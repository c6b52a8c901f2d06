// NeedReportOvex with the plugin present, in both regions; CanReportBI.
#include <string>

#include <benchmark/benchmark.h>

#include "BenchContext.h"
#include "BigdataReportRouter.h"
#include "ProdfitControl.h"
#include "Summary.h"

namespace {

void SetRegion(bool china) {
    prodfit::Reset();
    prodfit::SetPlugins({"BigData"});
    prodfit::SetProperty("KTLoginGuide", china ? "china" : "oversea");
}

}  // namespace

void RegisterRouterBenchmarks() {
    const std::string eventId = GeneratedConfig::BiIdOf(kReportEventIndex);
    for (const bool china : {true, false}) {
        const std::string suffix = china ? "/china" : "/overseas";
        benchmark::RegisterBenchmark(
            ("NeedReportOvex" + suffix).c_str(), [china, eventId](benchmark::State& state) {
                SetRegion(china);
                for (auto _ : state) {
                    benchmark::DoNotOptimize(BigdataReportRouter::NeedReportOvex(eventId));
                }
            });
        benchmark::RegisterBenchmark(
            ("Floor/NeedReportOvex" + suffix).c_str(), [china, eventId](benchmark::State& state) {
                SetRegion(china);
                const Floors& floors = *Context().floors;
                for (auto _ : state) benchmark::DoNotOptimize(floors.NeedReportOvex(eventId));
            });
        Summary::Get().TimeRatio(std::string("NeedReportOvex, ") + (china ? "China" : "overseas"),
                                 "NeedReportOvex" + suffix, "Floor/NeedReportOvex" + suffix, 0);
    }
    benchmark::RegisterBenchmark("CanReportBI", [eventId](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(BigdataReportRouter::CanReportBI(eventId));
    });
    benchmark::RegisterBenchmark("Floor/CanReportBI", [eventId](benchmark::State& state) {
        const Floors& floors = *Context().floors;
        for (auto _ : state) benchmark::DoNotOptimize(floors.CanReportBI(eventId));
    });
    Summary::Get().TimeRatio("CanReportBI", "CanReportBI", "Floor/CanReportBI", 0);
}
