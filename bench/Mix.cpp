#include "Mix.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <utility>

namespace {

constexpr uint64_t kSeed = 0x5EED0F3A1CE5ull;

// Event indexes of `count` draws among `events` events.
std::vector<size_t> Draw(size_t events, bool skewed, size_t count) {
    // The two kinds of mix use different seeds, so their shuffles and draws are independent of
    // each other.
    std::mt19937_64 random(kSeed + (skewed ? 1 : 0));
    std::vector<size_t> byRank(events);
    std::iota(byRank.begin(), byRank.end(), size_t{0});
    std::shuffle(byRank.begin(), byRank.end(), random);
    // Cumulative weights 1/k of the ranks.
    std::vector<double> cumulative(events);
    double total = 0;
    for (size_t k = 0; k < events; ++k) {
        total += skewed ? 1.0 / static_cast<double>(k + 1) : 1.0;
        cumulative[k] = total;
    }
    std::uniform_real_distribution<double> uniform(0.0, total);
    std::vector<size_t> drawn;
    for (size_t i = 0; i < count; ++i) {
        // Inverse transform: with three skewed events the cumulative weights are 1, 1.5 and 1.83,
        // so a draw of 1.2 lands on position 1 and yields byRank[1]. Needs at least one event.
        const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), uniform(random));
        drawn.push_back(
            byRank[std::min<size_t>(static_cast<size_t>(at - cumulative.begin()), events - 1)]);
    }
    return drawn;
}

}  // namespace

Mix::Mix(const GeneratedConfig& config, bool skewed, size_t argCount)
    : name_(std::string(skewed ? "zipf" : "uniform") +
            (argCount == 0 ? "" : "/args:" + std::to_string(argCount))) {
    const std::vector<GeneratedEvent>& events = config.Events();
    size_t most = argCount;
    for (const GeneratedEvent& event : events) most = std::max(most, event.paramNames.size());
    // Filled before any pointer into it is taken.
    argsByCount_.resize(most + 1);
    // List n holds n strings, and list 0 stays empty for events without parameters.
    for (size_t count = 0; count <= most; ++count) {
        for (size_t i = 0; i < count; ++i) {
            argsByCount_[count].push_back("value " + std::to_string(i));
        }
    }
    for (const size_t index : Draw(events.size(), skewed, kLength)) {
        MixCall call;
        call.biId = events[index].biId;
        call.biEventId = std::stoi(call.biId);
        call.args = &argsByCount_[argCount == 0 ? events[index].paramNames.size() : argCount];
        calls_.push_back(std::move(call));
    }
}

std::string MixJson(int members) {
    std::string json = "{";
    for (int i = 0; i < members; ++i) {
        if (i > 0) json += ",";
        json += "\"param_" + std::to_string(i) + "\":\"value " + std::to_string(i) + "\"";
    }
    return json + "}";
}

std::vector<LogInfo> MixMessages(const Mix& mix, size_t start, int members, bool named) {
    std::vector<LogInfo> messages;
    messages.reserve(Mix::kLength);
    const std::string json = named ? std::string() : MixJson(members);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; named && i < members; ++i) {
        pairs.emplace_back("param_" + std::to_string(i), "value " + std::to_string(i));
    }
    for (size_t i = 0; i < Mix::kLength; ++i) {
        LogInfo info;
        info.biId = mix.At(start + i).biId;
        info.jsonParams = json;
        info.namedParams = pairs;
        info.appVersion = "5.2.0.1024";
        info.timestamp = "20240305070809";
        messages.push_back(std::move(info));
    }
    return messages;
}
