// Measures an operation and its floors in the same benchmark run, in alternating batches of
// calls, so that whatever else the machine does at the time slows all alike and their ratios hold.
//
// Each iteration makes one batch of each (the order rotates from one iteration to the next); the
// iteration's time is the product's batch. Counters: "product_ns", "floor_ns" and, with a second
// floor, "least_ns" (or the name given): the mean time per call of each.
#pragma once

#include <chrono>

#include <benchmark/benchmark.h>

namespace paired {

constexpr int kBatch = 64;

template <typename Call>
double Batch(const Call& call) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(call());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The product against today's floor and the least-work floor (its counter `leastCounter`).
template <typename Product, typename Floor, typename Least>
void Run(benchmark::State& state, Product product, Floor floor, Least least,
         const char* leastCounter = "least_ns") {
    double seconds[3] = {0, 0, 0};  // product, floor, least
    int first = 0;
    for (auto _ : state) {
        double batch[3] = {0, 0, 0};
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (first + turn) % 3;
            batch[which] = which == 0 ? Batch(product) : which == 1 ? Batch(floor) : Batch(least);
        }
        first = (first + 1) % 3;
        state.SetIterationTime(batch[0]);
        for (int i = 0; i < 3; ++i) seconds[i] += batch[i];
    }
    const double calls = static_cast<double>(state.iterations()) * kBatch;
    if (calls == 0) return;
    state.counters["product_ns"] = seconds[0] / calls * 1e9;
    state.counters["floor_ns"] = seconds[1] / calls * 1e9;
    state.counters[leastCounter] = seconds[2] / calls * 1e9;
}

// The product against one floor.
template <typename Product, typename Floor>
void Run(benchmark::State& state, Product product, Floor floor) {
    double productSeconds = 0;
    double floorSeconds = 0;
    bool productFirst = true;
    for (auto _ : state) {
        double batch[2] = {0, 0};  // product, floor
        if (productFirst) {
            batch[0] = Batch(product);
            batch[1] = Batch(floor);
        } else {
            batch[1] = Batch(floor);
            batch[0] = Batch(product);
        }
        productFirst = !productFirst;
        state.SetIterationTime(batch[0]);
        productSeconds += batch[0];
        floorSeconds += batch[1];
    }
    const double calls = static_cast<double>(state.iterations()) * kBatch;
    if (calls == 0) return;
    state.counters["product_ns"] = productSeconds / calls * 1e9;
    state.counters["floor_ns"] = floorSeconds / calls * 1e9;
}

}  // namespace paired
