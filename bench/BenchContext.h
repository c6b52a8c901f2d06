// What every scenario of one benchmark run shares: the config the library has loaded for the
// per-call scenarios, the floors over the same tables, the configs the load scenarios read, and
// the run's settings.
//
// Thread safety: filled by main before any benchmark runs, only read afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Floors.h"
#include "GeneratedConfig.h"
#include "Mix.h"

struct BenchContext {
    // A quick pass that runs every benchmark once, for CI.
    bool smoke = false;
    // The child program that loads one file once and reports its time and memory.
    std::string probePath;
    // Loaded into the library for the per-call scenarios, and the floors over the same tables.
    std::unique_ptr<GeneratedConfig> loaded;
    std::unique_ptr<Floors> floors;
    // Sequences of calls over the loaded config (see Mix.h).
    std::vector<std::unique_ptr<Mix>> mixes;
    // Read by the load scenarios, by number of events.
    std::map<size_t, std::unique_ptr<GeneratedConfig>> loadConfigs;
    // Thread counts of the throughput scenarios (each against one thread), none above the
    // machine's cores.
    std::vector<int> threadCounts;
    int cores = 1;
    // Spins of ControlCall that take about as long as one Report of 8 arguments, and as one
    // GetMsg+SendMsg; measured before the run.
    uint64_t controlSpinsReport = 1;
    uint64_t controlSpinsSendMsg = 1;
    // Where the summary's rows and throughputs go as JSON for the chart; none when empty.
    std::string chartData;
};

BenchContext& Context();

// The event the per-call scenarios report: mapped, class 6, 32 parameters in the catalogue.
constexpr size_t kReportEventIndex = 28;

// The control of the scaling scenarios: a pure ALU loop of `spins` steps, touching no memory.
uint64_t ControlCall(uint64_t spins);

void RegisterReportBenchmarks();
void RegisterMixBenchmarks();
void RegisterSendMsgBenchmarks();
void RegisterRouterBenchmarks();
void RegisterLoadBenchmarks();
void RegisterThreadBenchmarks();
