// SendMsg with 8 parameters from each source (JSON, named, positions), with a valid timestamp
// and with an empty one.
#include <string>

#include <benchmark/benchmark.h>

#include "BenchContext.h"
#include "LogInfo.h"
#include "Paired.h"
#include "Summary.h"
#include "ZerelDataReportWrapper.h"

namespace {

constexpr int kParams = 8;

LogInfo Message(const std::string& source, bool timestamp) {
    LogInfo info;
    info.biId = GeneratedConfig::BiIdOf(kReportEventIndex);
    info.appVersion = "5.2.0.1024";
    info.timestamp = timestamp ? "20240305070809" : "";
    if (source == "json") {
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
                paired::Run(
                    state, [&] { return wrapper.SendMsg(info); },
                    [&] { return floors.SendMsg(copy); });
            })->UseManualTime();
            Summary::Get().Paired("SendMsg, " + source + (timestamp ? "" : ", no timestamp"), name,
                                  "product_ns", "floor_ns", 1.5, "ns");
        }
    }
}
