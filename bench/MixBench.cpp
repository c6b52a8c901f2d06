// Report and SendMsg on the mixes of Mix.h at 1, 2, 4 and 8 threads, each beside the least-work
// floor walking the same sequence on the same thread; and the product's own cost per argument:
// what Report costs above the least-work floor, divided by the argument count.
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchContext.h"
#include "LogInfo.h"
#include "Mix.h"
#include "NuBiDataReportWrapper.h"
#include "Paired.h"
#include "Summary.h"
#include "ZerelDataReportWrapper.h"

namespace {

constexpr int kMixThreads[] = {1, 2, 4, 8};
// Thread counts whose ratio is judged.
bool Judged(int threads) { return threads == 1 || threads == 8; }

const Mix& MixNamed(const std::string& name) {
    for (const auto& mix : Context().mixes) {
        if (mix->Name() == name) return *mix;
    }
    throw std::logic_error("no mix " + name);
}

// Paired counters of a threaded run as the mean over its threads, not their sum.
void AverageOverThreads(benchmark::State& state) {
    for (auto& counter : state.counters) {
        counter.second = benchmark::Counter(counter.second.value, benchmark::Counter::kAvgThreads);
    }
}

// The same calls of `mix` from this thread's start on, for the product and for the floor.
template <typename Product, typename Floor>
void RunMix(benchmark::State& state, const Product& product, const Floor& floor) {
    size_t productAt = Mix::Start(state.thread_index());
    size_t floorAt = productAt;
    paired::Run(
        state, [&] { return product(productAt++); }, [&] { return floor(floorAt++); });
    AverageOverThreads(state);
}

void RegisterReportMix(const std::string& mixName, const std::vector<int>& threadCounts) {
    const std::string name = "Mix/Report/" + mixName;
    benchmark::internal::Benchmark* bench =
        benchmark::RegisterBenchmark(name.c_str(), [mixName](benchmark::State& state) {
            const Mix& mix = MixNamed(mixName);
            NuBiDataReportWrapper* wrapper = NuBiDataReportWrapper::GetInstance();
            const Floors& floors = *Context().floors;
            RunMix(
                state,
                [&](size_t at) {
                    const MixCall& call = mix.At(at);
                    return wrapper->Report(call.biEventId, *call.args);
                },
                [&](size_t at) {
                    const MixCall& call = mix.At(at);
                    return floors.LeastReport(call.biEventId, *call.args);
                });
        });
    for (const int threads : threadCounts) bench->Threads(threads);
    bench->UseManualTime();
}

// Each thread sends its own records: SendMsg writes their sendStatus.
std::vector<LogInfo> Messages(const Mix& mix, size_t start, const std::string& json) {
    std::vector<LogInfo> messages;
    messages.reserve(Mix::kLength);
    for (size_t i = 0; i < Mix::kLength; ++i) {
        LogInfo info;
        info.biId = mix.At(start + i).biId;
        info.jsonParams = json;
        info.appVersion = "5.2.0.1024";
        info.timestamp = "20240305070809";
        messages.push_back(std::move(info));
    }
    return messages;
}

void RegisterSendMsgMix(const std::string& mixName, int members) {
    const std::string name = "Mix/SendMsg/" + mixName + "/json:" + std::to_string(members);
    benchmark::internal::Benchmark* bench =
        benchmark::RegisterBenchmark(name.c_str(), [mixName, members](benchmark::State& state) {
            const Mix& mix = MixNamed(mixName);
            // Indexed from this thread's start: position p of the sequence is messages[p - start].
            const size_t start = Mix::Start(state.thread_index());
            std::vector<LogInfo> messages = Messages(mix, start, MixJson(members));
            ZerelDataReportWrapper& wrapper = ZerelDataReportWrapper::Instance();
            const Floors& floors = *Context().floors;
            RunMix(
                state,
                [&](size_t at) { return wrapper.SendMsg(messages[(at - start) % Mix::kLength]); },
                [&](size_t at) {
                    return floors.LeastSendMsg(messages[(at - start) % Mix::kLength]);
                });
        });
    for (const int threads : kMixThreads) bench->Threads(threads);
    bench->UseManualTime();
}

std::string Threads(int threads) {
    return std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

}  // namespace

void RegisterMixBenchmarks() {
    Summary& summary = Summary::Get();
    for (const std::string mix : {"zipf", "uniform"}) {
        const std::string title = mix == "zipf" ? "Zipf mix" : "uniform";
        RegisterReportMix(mix, {std::begin(kMixThreads), std::end(kMixThreads)});
        for (const int threads : kMixThreads) {
            summary.Paired(
                (threads == 1 ? "Report, " + title + " / least work, " : "  ") + Threads(threads),
                "Mix/Report/" + mix + "/threads:" + std::to_string(threads), "product_ns",
                "floor_ns", Judged(threads) ? 1.10 : 0, "ns");
        }
        for (const int members : {2, 8}) {
            RegisterSendMsgMix(mix, members);
            for (const int threads : kMixThreads) {
                summary.Paired((threads == 1 ? "SendMsg, " + title + ", JSON " +
                                                   std::to_string(members) + " / least, "
                                             : "  ") +
                                   Threads(threads),
                               "Mix/SendMsg/" + mix + "/json:" + std::to_string(members) +
                                   "/threads:" + std::to_string(threads),
                               "product_ns", "floor_ns", Judged(threads) ? 1.10 : 0, "ns");
            }
        }
    }
    // What the product itself adds per argument: the record is the event service's (the real
    // platform brings its own), which the least-work floor builds alike.
    for (const std::string mix : {"zipf", "uniform"}) {
        for (const int count : {2, 32}) {
            const std::string mixName = mix + "/args:" + std::to_string(count);
            RegisterReportMix(mixName, {1});
            summary.PerUnit(
                (count == 2 ? "Report, own cost per argument, " + mix + ", " : std::string("  ")) +
                    std::to_string(count) + " args",
                "Mix/Report/" + mixName + "/threads:1", "product_ns", "floor_ns", count, 5.0);
        }
    }
}
