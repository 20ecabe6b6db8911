// Per-sample cost of the smoothers, followers and envelope, and of building the tables.
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/krsp_eg_breakpoint.h"
#include "dsp/krsp_smoother.h"
#include "dsp/krsp_smoother_lag_processor.h"
#include "engine/shape_tables.h"

namespace {

// Samples per timed iteration: each loop below handles one block of this many samples, and
// reportPerSample scales the iteration count by it.
constexpr int kBlock = 512;

// Reports the time per sample (printed in ns) next to the items-per-second rate.
void reportPerSample(benchmark::State& state)
{
    // Total samples handled in the run, for example 2000 iterations × 512 = 1,024,000 samples.
    const auto samples = static_cast<double>(state.iterations()) * kBlock;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    // kIsRate turns the count into samples per second and kInvert flips that into seconds per
    // sample, which is what the per_sample column shows.
    state.counters["per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<float> noiseBlock()
{
    std::vector<float> in(kBlock);
    // Fixed seed, so every run and every case gets the same block.
    uint32_t seed = 1;
    for (float& x : in) {
        // Linear congruential step; the unsigned arithmetic wraps modulo 2^32.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give values in [0, 1), so the input is never negative.
        x = static_cast<float>(seed >> 8) / 16777216.0f;
    }
    return in;
}

void BM_LagProcessorProcess(benchmark::State& state)
{
    krsp_smoother_lag_processor follower;
    follower.setAttackTime(0.0001f);
    follower.setReleaseTime(0.3f);
    const std::vector<float> in = noiseBlock();
    // DoNotOptimize keeps each output alive so the compiler cannot drop the per-sample calls.
    for (auto _ : state) {
        for (float x : in)
            benchmark::DoNotOptimize(follower.process(x));
    }
    reportPerSample(state);
}
BENCHMARK(BM_LagProcessorProcess);

void BM_LagProcessorProcessBlock(benchmark::State& state)
{
    krsp_smoother_lag_processor follower;
    follower.setAttackTime(0.0001f);
    follower.setReleaseTime(0.3f);
    const std::vector<float> in = noiseBlock();
    std::vector<float> out(kBlock);
    for (auto _ : state) {
        follower.processBlock(in.data(), out.data(), kBlock);
        // ClobberMemory makes the block's writes to out count as used.
        benchmark::ClobberMemory();
    }
    reportPerSample(state);
}
BENCHMARK(BM_LagProcessorProcessBlock);

void BM_SmootherProcess(benchmark::State& state)
{
    krsp_smoother smoother;
    const std::vector<float> in = noiseBlock();
    for (auto _ : state) {
        for (float x : in)
            benchmark::DoNotOptimize(smoother.process(x));
    }
    reportPerSample(state);
}
BENCHMARK(BM_SmootherProcess);

void BM_SmootherTick(benchmark::State& state)
{
    krsp_smoother smoother;
    smoother.setTarget(1.0f);
    for (auto _ : state) {
        for (int k = 0; k < kBlock; ++k)
            benchmark::DoNotOptimize(smoother.tick());
    }
    reportPerSample(state);
}
BENCHMARK(BM_SmootherTick);

// The effect's attack-hold-decay envelope, restarted whenever it falls idle.
void makeEnvelope(krsp_eg_breakpoint& eg)
{
    // With the constructor's two breakpoints this makes four: 0 rises to 1 in 2 ms, holds at 1 for
    // 5 ms, then falls to level 0 (breakpoint 3's) in 10 ms; at the default 44.1 samples/ms that
    // is 88, 220 and 441 samples.
    eg.addBreakpoint(0.0f, 200.0f);
    eg.addBreakpoint(0.0f, 200.0f);
    eg.setBreakpointLevel(1, 1.0f);
    eg.setBreakpointLevel(2, 1.0f);
    eg.setBreakpointTime(1, 2.0f);
    eg.setBreakpointTime(2, 5.0f);
    eg.setBreakpointTime(3, 10.0f);
}

void BM_EnvelopeProcessLinear(benchmark::State& state)
{
    krsp_eg_breakpoint eg;
    makeEnvelope(eg);
    for (auto _ : state) {
        for (int k = 0; k < kBlock; ++k) {
            // Restarting as soon as the envelope goes idle keeps every timed sample inside a
            // running envelope.
            if (eg.isIdle())
                eg.start();
            benchmark::DoNotOptimize(eg.processLinear());
        }
    }
    reportPerSample(state);
}
BENCHMARK(BM_EnvelopeProcessLinear);

void BM_EnvelopeProcessCurved(benchmark::State& state)
{
    krsp_eg_breakpoint eg;
    makeEnvelope(eg);
    // Arg 0 gives curve 0 (exponent 1, no pow per sample); Arg 1 gives 0.5, so the attack (shaped
    // by breakpoint 0's curve) and the decay (breakpoint 2's) call pow on every sample.
    eg.setBreakpointCurve(0, state.range(0) * 0.5f);
    eg.setBreakpointCurve(2, state.range(0) * 0.5f);
    for (auto _ : state) {
        for (int k = 0; k < kBlock; ++k) {
            if (eg.isIdle())
                eg.trigger();
            benchmark::DoNotOptimize(eg.process(0.0f));
        }
    }
    reportPerSample(state);
}
BENCHMARK(BM_EnvelopeProcessCurved)->Arg(0)->Arg(1);

void BM_BuildTables(benchmark::State& state)
{
    for (auto _ : state) {
        // Each iteration builds and then frees the tables, so the next build starts the same way;
        // DoNotOptimize on the first table keeps the build from being discarded.
        buildTables();
        benchmark::DoNotOptimize(shapeTables[0]);
        freeTables();
    }
}
BENCHMARK(BM_BuildTables);

}  // namespace
