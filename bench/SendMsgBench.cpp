// SendMsg with 8 parameters from each source (JSON, named, positions), with a valid timestamp
// and with an empty one, beside today's floor and the least-work floor; and GetMsg+SendMsg.
#include <string>

#include <benchmark/benchmark.h>

#include "BenchContext.h"
#include "LogInfo.h"
#include "Paired.h"
#include "Summary.h"
#include "ZerelDataReportWrapper.h"

namespace {

constexpr int kParams = 8;

// Builds one record whose eight parameters sit in a single source, so that each benchmark
// exercises one way of passing them. Any source other than "json" or "named" falls through to
// positions.
LogInfo Message(const std::string& source, bool timestamp) {
    LogInfo info;
    info.biId = GeneratedConfig::BiIdOf(kReportEventIndex);
    info.appVersion = "5.2.0.1024";
    info.timestamp = timestamp ? "20240305070809" : "";
    if (source == "json") {
        // Produces {"param_0":"value 0","param_1":"value 1",...}, with the comma written before
        // every member but the first. The names and values match those of the named source, so the
        // two differ only in form.
        info.jsonParams = "{";
        for (int i = 0; i < kParams; ++i) {
            if (i > 0) info.jsonParams += ",";
            info.jsonParams +=
                "\"param_" + std::to_string(i) + "\":\"value " + std::to_string(i) + "\"";
        }
        info.jsonParams += "}";
    } else if (source == "named") {
        for (int i = 0; i < kParams; ++i) {
            info.namedParams.emplace_back("param_" + std::to_string(i),
                                          "value " + std::to_string(i));
        }
    } else {
        for (int i = 0; i < kParams; ++i) info.indexedParams[i] = "value " + std::to_string(i);
    }
    return info;
}

}  // namespace

void RegisterSendMsgBenchmarks() {
    for (const std::string source : {"json", "named", "positions"}) {
        for (const bool timestamp : {true, false}) {
            const std::string name =
                "SendMsg/" + source + (timestamp ? "/timestamp" : "/no-timestamp");
            benchmark::RegisterBenchmark(name.c_str(), [source,
                                                        timestamp](benchmark::State& state) {
                LogInfo info = Message(source, timestamp);
                LogInfo copy = info;
                ZerelDataReportWrapper& wrapper = ZerelDataReportWrapper::Instance();
                const Floors& floors = *Context().floors;
                LogInfo least = info;
                paired::Run(
                    state, [&] { return wrapper.SendMsg(info); },
                    [&] { return floors.SendMsg(copy); },
                    [&] { return floors.LeastSendMsg(least); });
            })->UseManualTime();
            Summary& summary = Summary::Get();
            summary.Paired("SendMsg, " + source + (timestamp ? "" : ", no timestamp"), name,
                           "product_ns", "floor_ns", 1.5, "ns");
            summary.Paired("  against the least-work floor", name, "product_ns", "least_ns", 0,
                           "ns");
        }
    }

    // What a host does per message: GetMsg (which stamps the local time) then SendMsg, with the
    // stamp kept or cleared; a JSON text of 2 members.
    for (const bool timestamp : {true, false}) {
        const std::string name =
            std::string("GetMsg+SendMsg/json2") + (timestamp ? "/timestamp" : "/no-timestamp");
        benchmark::RegisterBenchmark(name.c_str(), [timestamp](benchmark::State& state) {
            const std::string biId = GeneratedConfig::BiIdOf(kReportEventIndex);
            const std::string json = R"({"param_0":"value 0","param_1":"value 1"})";
            ZerelDataReportWrapper& wrapper = ZerelDataReportWrapper::Instance();
            const Floors& floors = *Context().floors;
            auto floorCall = [&](bool least) {
                LogInfo info;
                info.biId = biId;
                info.jsonParams = json;
                if (timestamp) info.timestamp = Floors::Stamp();
                return least ? floors.LeastSendMsg(info) : floors.SendMsg(info);
            };
            paired::Run(
                state,
                [&] {
                    LogInfo info = wrapper.GetMsg(biId, json);
                    if (!timestamp) info.timestamp.clear();
                    return wrapper.SendMsg(info);
                },
                [&] { return floorCall(false); }, [&] { return floorCall(true); });
        })->UseManualTime();
        Summary& summary = Summary::Get();
        summary.Paired(
            std::string("GetMsg+SendMsg, JSON of 2") + (timestamp ? "" : ", no timestamp"), name,
            "product_ns", "floor_ns", 0, "ns");
        summary.Paired("  against the least-work floor", name, "product_ns", "least_ns", 0, "ns");
    }
    Summary::Get().Growth("GetMsg+SendMsg, timestamp against none",
                          "GetMsg+SendMsg/json2/timestamp", "GetMsg+SendMsg/json2/no-timestamp",
                          "product_ns", 1.5);
}
