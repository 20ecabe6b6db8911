// The audio engine's speed through the built Orbisto.so, in nanoseconds per
// stereo frame of 512-frame blocks at 48 kHz, next to two floors measured in the
// same binary: a plain two-gain copy, and the per-frame work that bounds this
// engine (two table reads and two one-pole smoothers).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "tools/vsthost/vst_host.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

// Thread CPU time: other processes on the machine do not count against a case.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

struct Buffers {
    std::vector<float> inL, inR, outL, outR;
    float* ins[2];
    float* outs[2];
    Buffers() : inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock) {
        // Program material rather than silence: two detuned tones with decays.
        for (int32_t k = 0; k < kBlock; ++k) {
            inL[size_t(k)] = 0.5f * std::sin(0.031f * float(k)) * (1.0f - float(k) / kBlock);
            inR[size_t(k)] = 0.4f * std::sin(0.047f * float(k) + 1.0f);
        }
        ins[0] = inL.data();
        ins[1] = inR.data();
        outs[0] = outL.data();
        outs[1] = outR.data();
    }
};

// Floor 1: two input channels times two constant gains.
__attribute__((noinline)) void gainFloor(const float* inL, const float* inR, float* outL,
                                         float* outR, int32_t frames, float gL, float gR) {
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = inL[i] * gL;
        outR[i] = inR[i] * gR;
    }
}

// Floor 2: per frame, two reads from 1024-entry tables and two one-pole
// smoothers, the recurrence every frame of the panner has to wait for.
struct SmoothedTableFloor {
    std::vector<float> tableL = std::vector<float>(1024), tableR = std::vector<float>(1024);
    float stateL = 5.0f, stateR = 5.0f;
    float coef = 0.9958f;  // about 5 ms at 48 kHz
    uint32_t phase = 0;
    SmoothedTableFloor() {
        for (int i = 0; i < 1024; ++i) {
            tableL[size_t(i)] = 5.5f + 0.5f * std::sin(float(i) * 0.00613592f);
            tableR[size_t(i)] = 5.5f + 0.5f * std::cos(float(i) * 0.00613592f);
        }
    }
};

__attribute__((noinline)) void smoothedTableFloor(SmoothedTableFloor& f, const float* inL,
                                                  const float* inR, float* outL, float* outR,
                                                  int32_t frames) {
    float sL = f.stateL, sR = f.stateR;
    const float c = f.coef;
    uint32_t phase = f.phase;
    for (int32_t i = 0; i < frames; ++i) {
        phase += 89478;  // 1 Hz at 48 kHz in 32-bit phase
        const uint32_t index = phase >> 22;
        const float tL = f.tableL[index];
        const float tR = f.tableR[(index + 256) & 1023];
        sL = (sL - tL) * c + tL;
        sR = (sR - tR) * c + tR;
        outL[i] = (sL - 5.0f) * inL[i];
        outR[i] = (sR - 5.0f) * inR[i];
    }
    f.stateL = sL;
    f.stateR = sR;
    f.phase = phase;
}

// The tenth percentile of the stretch timings: what the code costs when the
// machine leaves it alone (other work on a shared machine only ever adds
// time), yet not fooled by a single stretch the clock under-counted.
double typical(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const size_t k = values.size() / 10;
    std::nth_element(values.begin(), values.begin() + k, values.end());
    return values[k];
}

// Nanoseconds per frame of a block function, over many stretches of 64 blocks.
template <class Fn>
double nsPerFrame(Fn&& block) {
    std::vector<double> stretches;
    for (int run = 0; run < 301; ++run) {
        const int blocks = 64;
        const auto start = Clock::now();
        for (int b = 0; b < blocks; ++b) block();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        stretches.push_back(ns / (double(blocks) * kBlock));
    }
    return typical(stretches);
}

double floor2NsPerFrame() {
    static const double value = [] {
        Buffers b;
        SmoothedTableFloor f;
        return nsPerFrame([&] {
            smoothedTableFloor(f, b.ins[0], b.ins[1], b.outs[0], b.outs[1], kBlock);
            benchmark::ClobberMemory();
        });
    }();
    return value;
}

void report(benchmark::State& state, double nsPerFrame) {
    state.counters["ns_per_frame"] = nsPerFrame;
    state.counters["vs_floor2"] = nsPerFrame / floor2NsPerFrame();
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// Runs the loop of a case and reports its own time per frame over stretches
// of 64 blocks.
template <class Fn>
void timeBlocks(benchmark::State& state, Fn&& block) {
    constexpr int kStretch = 64;
    std::vector<double> stretches;
    int inStretch = 0;
    auto start = Clock::now();
    for (auto _ : state) {
        block();
        benchmark::ClobberMemory();
        if (++inStretch == kStretch) {
            const auto now = Clock::now();
            const double ns = std::chrono::duration<double, std::nano>(now - start).count();
            stretches.push_back(ns / (double(kStretch) * kBlock));
            inStretch = 0;
            start = Clock::now();
        }
    }
    report(state, typical(stretches));
}

void BM_Floor1_TwoGains(benchmark::State& state) {
    Buffers b;
    timeBlocks(state, [&] {
        gainFloor(b.ins[0], b.ins[1], b.outs[0], b.outs[1], kBlock, 0.7f, 0.3f);
    });
}

void BM_Floor2_TwoTablesTwoSmoothers(benchmark::State& state) {
    Buffers b;
    SmoothedTableFloor f;
    timeBlocks(state, [&] {
        smoothedTableFloor(f, b.ins[0], b.ins[1], b.outs[0], b.outs[1], kBlock);
    });
}

// One second of a beat at 120 BPM: a loud kick on every beat (it crosses the
// audio-trigger programs' thresholds, so their envelopes really run) over the
// two tones.
std::vector<float> beatLoop(int32_t channel) {
    const int32_t length = int32_t(kRate);
    const int32_t beat = length / 2;
    std::vector<float> x(size_t(length), 0.0f);
    for (int32_t k = 0; k < length; ++k) {
        const int32_t t = k % beat;
        const float decay = std::exp(-float(t) / 2400.0f);
        const float kick = 0.98f * decay * std::sin(2.0f * 3.14159265f * 55.0f * float(t) / float(kRate));
        const float tone = channel ? 0.2f * std::sin(0.047f * float(k) + 1.0f)
                                   : 0.25f * std::sin(0.031f * float(k));
        x[size_t(k)] = kick + tone;
    }
    return x;
}

// Orbisto through the host library, on one factory program. With `beats`, the
// input walks through the beat loop block by block; otherwise it repeats one block.
void runPlugin(benchmark::State& state, int32_t program, bool monoInput, double tempo,
               bool beats = false) {
    vsthost::HostConfig config;
    config.inputConnected[1] = !monoInput;
    config.timeInfo.tempo = tempo;
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error, config);
    if (!plugin) {
        state.SkipWithError(error.c_str());
        return;
    }
    plugin->start(kRate, kBlock);
    plugin->dispatch(effSetProgram, 0, program);
    Buffers b;
    const std::vector<float> loopL = beatLoop(0), loopR = beatLoop(1);
    const size_t loopBlocks = loopL.size() / kBlock;
    size_t block = 0;
    auto next = [&] {
        if (!beats) return;
        const size_t at = (block++ % loopBlocks) * kBlock;
        b.ins[0] = const_cast<float*>(loopL.data() + at);
        b.ins[1] = const_cast<float*>(loopR.data() + at);
    };
    double position = 0.0;
    const double beatsPerBlock = tempo / 60.0 * kBlock / kRate;
    for (int warm = 0; warm < 100; ++warm) {
        next();
        plugin->processReplacing(b.ins, b.outs, kBlock);
    }
    timeBlocks(state, [&] {
        next();
        plugin->config().timeInfo.ppqPos = position;
        position += beatsPerBlock;
        plugin->processReplacing(b.ins, b.outs, kBlock);
    });
}

void BM_Orbisto_FreeSine(benchmark::State& state) { runPlugin(state, 22, false, 120.0); }
void BM_Orbisto_Synced(benchmark::State& state) { runPlugin(state, 0, false, 128.0); }
void BM_Orbisto_AudioTrigger(benchmark::State& state) { runPlugin(state, 1, false, 120.0, true); }
void BM_Orbisto_NotePosition(benchmark::State& state) { runPlugin(state, 20, false, 120.0); }
void BM_Orbisto_Mono(benchmark::State& state) { runPlugin(state, 22, true, 120.0); }

}  // namespace

BENCHMARK(BM_Floor1_TwoGains);
BENCHMARK(BM_Floor2_TwoTablesTwoSmoothers);
BENCHMARK(BM_Orbisto_FreeSine);
BENCHMARK(BM_Orbisto_Synced);
BENCHMARK(BM_Orbisto_AudioTrigger);
BENCHMARK(BM_Orbisto_NotePosition);
BENCHMARK(BM_Orbisto_Mono);
