// The traffic a host really sends: event ids drawn from the loaded config, skewed (Zipf-like,
// s = 1: the k-th most frequent event is drawn in proportion to 1/k) or uniform, each reported
// with as many arguments as the catalogue lists for it (or with a fixed count). The product and
// the least-work floor walk exactly the same sequence in the same run.
//
// Thread safety: built by main before any benchmark runs, only read afterwards.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "GeneratedConfig.h"
#include "LogInfo.h"

// One call of a mix: the event and the arguments it is reported with.
struct MixCall {
    int biEventId = 0;
    std::string biId;
    const std::vector<std::string>* args = nullptr;
};

class Mix {
  public:
    // Calls in a sequence; a power of two, so that a cursor wraps with a mask.
    static constexpr size_t kLength = 8192;

    // `skewed`: Zipf-like over the events in an order shuffled with a fixed seed, so that the
    // frequent events are not the first of the file; else uniform. `argCount` 0: as many
    // arguments as the catalogue gives the event.
    Mix(const GeneratedConfig& config, bool skewed, size_t argCount);
    Mix(const Mix&) = delete;
    Mix& operator=(const Mix&) = delete;

    const std::string& Name() const { return name_; }
    const MixCall& At(size_t position) const { return calls_[position & (kLength - 1)]; }
    // Where the thread `threadIndex` starts in the sequence, so that threads do not walk it in
    // step.
    static size_t Start(int threadIndex) { return static_cast<size_t>(threadIndex) * 1031; }

  private:
    std::string name_;
    // Argument lists by count.
    std::vector<std::vector<std::string>> argsByCount_;
    std::vector<MixCall> calls_;
};

// A JSON text of `members` string members, as SendMsg receives it.
std::string MixJson(int members);

// One message per call of `mix` from `start` on, for the thread that sends them (SendMsg writes
// their sendStatus): `members` parameters as a JSON text, or as named pairs when `named`; version
// and timestamp set.
std::vector<LogInfo> MixMessages(const Mix& mix, size_t start, int members, bool named);
