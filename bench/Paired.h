// Measures an operation and its floor in the same benchmark run, in alternating batches of calls,
// so that whatever else the machine does at the time slows both alike and their ratio holds.
//
// Each iteration makes one batch of each (which goes first alternates); the iteration's time is
// the product's batch. Counters: "product_ns" and "floor_ns", the mean time per call of each.
#pragma once

#include <chrono>

#include <benchmark/benchmark.h>

namespace paired {

constexpr int kBatch = 64;

template <typename Product, typename Floor>
void Run(benchmark::State& state, Product product, Floor floor) {
    using Clock = std::chrono::steady_clock;
    double productSeconds = 0;
    double floorSeconds = 0;
    bool productFirst = true;
    for (auto _ : state) {
        double batch[2] = {0, 0};  // product, floor
        for (int turn = 0; turn < 2; ++turn) {
            const bool isProduct = (turn == 0) == productFirst;
            const auto start = Clock::now();
            if (isProduct) {
                for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(product());
            } else {
                for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(floor());
            }
            batch[isProduct ? 0 : 1] = std::chrono::duration<double>(Clock::now() - start).count();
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
