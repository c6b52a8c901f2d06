// Report and SendMsg (JSON and named pairs) on the mixes of Mix.h at 1, 2, 4 and 8 threads, each
// beside the least-work floor and the tight floor walking the same sequence on the same thread;
// and the product's own cost per argument: what Report costs above the tight floor, divided by the
// argument count.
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

// The same calls of `mix` from this thread's start on, for the product and for both floors:
// counters "product_ns", "floor_ns" (least work) and "tight_ns".
template <typename Product, typename Floor, typename Tight>
void RunMix(benchmark::State& state, const Product& product, const Floor& floor,
            const Tight& tight) {
    size_t productAt = Mix::Start(state.thread_index());
    size_t floorAt = productAt;
    size_t tightAt = productAt;
    paired::Run(
        state, [&] { return product(productAt++); }, [&] { return floor(floorAt++); },
        [&] { return tight(tightAt++); }, "tight_ns");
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
                },
                [&](size_t at) {
                    const MixCall& call = mix.At(at);
                    return floors.TightReport(call.biEventId, *call.args);
                });
        });
    for (const int threads : threadCounts) bench->Threads(threads);
    bench->UseManualTime();
}

std::string SendMsgMixName(const std::string& mixName, int members, bool named) {
    return "Mix/SendMsg/" + mixName + (named ? "/named:" : "/json:") + std::to_string(members);
}

void RegisterSendMsgMix(const std::string& mixName, int members, bool named) {
    const std::string name = SendMsgMixName(mixName, members, named);
    benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark(
        name.c_str(), [mixName, members, named](benchmark::State& state) {
            const Mix& mix = MixNamed(mixName);
            // Indexed from this thread's start: position p of the sequence is messages[p - start].
            const size_t start = Mix::Start(state.thread_index());
            std::vector<LogInfo> messages = MixMessages(mix, start, members, named);
            ZerelDataReportWrapper& wrapper = ZerelDataReportWrapper::Instance();
            const Floors& floors = *Context().floors;
            RunMix(
                state,
                [&](size_t at) { return wrapper.SendMsg(messages[(at - start) % Mix::kLength]); },
                [&](size_t at) {
                    return floors.LeastSendMsg(messages[(at - start) % Mix::kLength]);
                },
                [&](size_t at) {
                    return floors.TightSendMsg(messages[(at - start) % Mix::kLength]);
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
            const std::string name = "Mix/Report/" + mix + "/threads:" + std::to_string(threads);
            summary.Paired(
                (threads == 1 ? "Report, " + title + " / tight floor, " : "  ") + Threads(threads),
                name, "product_ns", "tight_ns", Judged(threads) ? 1.10 : 0, "ns");
            summary.Paired("    against the least-work floor", name, "product_ns", "floor_ns", 0,
                           "ns");
        }
        for (const bool named : {false, true}) {
            for (const int members : {2, 8}) {
                RegisterSendMsgMix(mix, members, named);
                for (const int threads : kMixThreads) {
                    const std::string name =
                        SendMsgMixName(mix, members, named) + "/threads:" + std::to_string(threads);
                    summary.Paired(
                        (threads == 1 ? "SendMsg, " + title + (named ? ", named " : ", JSON ") +
                                            std::to_string(members) + " / tight, "
                                      : "  ") +
                            Threads(threads),
                        name, "product_ns", "tight_ns", Judged(threads) ? 1.10 : 0, "ns");
                    summary.Paired("    against the least-work floor", name, "product_ns",
                                   "floor_ns", 0, "ns");
                }
            }
        }
    }
    // What the product itself adds per argument: the record is the event service's (the real
    // platform brings its own), which the tight floor builds alike.
    for (const std::string mix : {"zipf", "uniform"}) {
        for (const int count : {2, 32}) {
            const std::string mixName = mix + "/args:" + std::to_string(count);
            RegisterReportMix(mixName, {1});
            summary.PerUnit(
                (count == 2 ? "Report, own cost per argument, " + mix + ", " : std::string("  ")) +
                    std::to_string(count) + " args",
                "Mix/Report/" + mixName + "/threads:1", "product_ns", "tight_ns", count,
                count == 32 ? 5.0 : 0);
            summary.PerUnit("    against the least-work floor",
                            "Mix/Report/" + mixName + "/threads:1", "product_ns", "floor_ns", count,
                            5.0);
        }
    }
}
