// Throughput of the engine's MT19937 against the standard library's engine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "base/MersenneTwister.h"

namespace {

// Measures how fast the engine's generator and std::mt19937 produce 32-bit integers and 53-bit
// doubles, and how long the engine takes to seed from an array. The number benchmarks draw 1024
// values per pass, add them up and hand the sum to DoNotOptimize so that the draws are not
// removed. Items processed counts single draws, which makes the rates comparable.
void BM_EngineUInt32(benchmark::State& state) {
    MersenneTwister mt;
    mt.Seed(5489);
    for (auto _ : state) {
        uint32_t acc = 0;
        for (int i = 0; i < 1024; ++i) acc += mt.RandomUInt32();
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_EngineUInt32);

void BM_StdUInt32(benchmark::State& state) {
    std::mt19937 mt(5489);
    for (auto _ : state) {
        uint32_t acc = 0;
        for (int i = 0; i < 1024; ++i) acc += static_cast<uint32_t>(mt());
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_StdUInt32);

void BM_EngineReal53(benchmark::State& state) {
    MersenneTwister mt;
    for (auto _ : state) {
        double acc = 0;
        for (int i = 0; i < 1024; ++i) acc += mt.RandomReal53();
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_EngineReal53);

void BM_StdCanonical53(benchmark::State& state) {
    std::mt19937 mt(5489);
    for (auto _ : state) {
        double acc = 0;
        // 53 bits need two draws from a 32-bit generator, so each double costs two steps of mt.
        for (int i = 0; i < 1024; ++i) acc += std::generate_canonical<double, 53>(mt);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_StdCanonical53);

void BM_EngineSeedByArray(benchmark::State& state) {
    const uint32_t key[4] = {1, 2, 3, 4};
    MersenneTwister mt;
    for (auto _ : state) {
        mt.SeedByArray(key, 4);
        // Passing the whole object makes the compiler treat the seeded state as used.
        benchmark::DoNotOptimize(mt);
    }
}
BENCHMARK(BM_EngineSeedByArray);

}  // namespace

BENCHMARK_MAIN();
