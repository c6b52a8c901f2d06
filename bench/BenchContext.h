// What every scenario of one benchmark run shares: the config the library has loaded for the
// per-call scenarios, the floors over the same tables, the configs the load scenarios read, and
// the run's settings.
//
// Thread safety: filled by main before any benchmark runs, only read afterwards.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Floors.h"
#include "GeneratedConfig.h"

struct BenchContext {
    // A quick pass that runs every benchmark once, for CI.
    bool smoke = false;
    // The child program that loads one file once and reports its time and memory.
    std::string probePath;
    // Loaded into the library for the per-call scenarios, and the floors over the same tables.
    std::unique_ptr<GeneratedConfig> loaded;
    std::unique_ptr<Floors> floors;
    // Read by the load scenarios, by number of events.
    std::map<size_t, std::unique_ptr<GeneratedConfig>> loadConfigs;
    // Thread counts of the throughput scenario (each against one thread), none above the
    // machine's cores.
    std::vector<int> threadCounts;
};

BenchContext& Context();

// The event the per-call scenarios report: mapped, class 6, 32 parameters in the catalogue.
constexpr size_t kReportEventIndex = 28;

void RegisterReportBenchmarks();
void RegisterSendMsgBenchmarks();
void RegisterRouterBenchmarks();
void RegisterLoadBenchmarks();
void RegisterThreadBenchmarks();
