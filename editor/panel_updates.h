// PanelUpdates: what the effect tells the editor from any thread, kept in
// lock-free slots until the user-interface thread shows it at idle. Posting
// only stores and marks the slot pending: no allocation, lock, formatting or
// drawing, so the audio and MIDI threads may post at any time, editor open or not.
#pragma once

#include <atomic>
#include <cstdint>

#include "params/orbisto_parameter_manager.h"

class PanelUpdates {
public:
    static constexpr int32_t kNumParams = OrbistoParameterManager::kNumParameters;
    static constexpr int32_t kNoHighlight = -1;

    PanelUpdates() {
        for (auto& v : values) v.store(0.0f, std::memory_order_relaxed);
    }

    // Any thread.
    void postParameter(int32_t index, float value) {
        if (index < 0 || index >= kNumParams) return;
        values[index].store(value, std::memory_order_relaxed);
        pending.fetch_or(1u << index, std::memory_order_release);
    }
    void postCount(int32_t counter, int32_t total) {
        // One word, so the two numbers shown always belong together.
        count.store(uint64_t{static_cast<uint32_t>(counter)} << 32 | static_cast<uint32_t>(total),
                    std::memory_order_relaxed);
        pending.fetch_or(kCountPending, std::memory_order_release);
    }
    // Only the latest request counts: a control outlined, or none.
    void postHighlight(int32_t tag, bool on) {
        highlightTag.store(on ? tag : kNoHighlight, std::memory_order_relaxed);
        pending.fetch_or(kHighlightPending, std::memory_order_release);
    }

    // User-interface thread: everything pending since the last take, each slot
    // with its latest value. Anything posted meanwhile waits for the next take.
    struct Taken {
        uint32_t parameters = 0;  // bit i: parameter i changed
        float values[kNumParams] = {};
        bool count = false;
        int32_t counter = 0;
        int32_t total = 0;
        bool highlight = false;
        int32_t highlightTag = kNoHighlight;
    };
    Taken take() {
        Taken t;
        const uint32_t mask = pending.exchange(0, std::memory_order_acquire);
        t.parameters = mask & kParameterMask;
        for (int32_t i = 0; i < kNumParams; ++i)
            if (t.parameters & (1u << i)) t.values[i] = values[i].load(std::memory_order_relaxed);
        t.count = (mask & kCountPending) != 0;
        if (t.count) {
            const uint64_t word = count.load(std::memory_order_relaxed);
            t.counter = static_cast<int32_t>(static_cast<uint32_t>(word >> 32));
            t.total = static_cast<int32_t>(static_cast<uint32_t>(word));
        }
        t.highlight = (mask & kHighlightPending) != 0;
        t.highlightTag = highlightTag.load(std::memory_order_relaxed);
        return t;
    }
    // User-interface thread: forgets pending parameter values and counts (the
    // panel is about to show the effect's current state). The highlight stays.
    void dropValues() {
        pending.fetch_and(~(kParameterMask | kCountPending), std::memory_order_acq_rel);
    }
    // The latest highlight request, pending or not.
    int32_t currentHighlight() const { return highlightTag.load(std::memory_order_relaxed); }

private:
    static constexpr uint32_t kParameterMask = (1u << kNumParams) - 1;
    static constexpr uint32_t kCountPending = 1u << kNumParams;
    static constexpr uint32_t kHighlightPending = 1u << (kNumParams + 1);

    std::atomic<float> values[kNumParams];
    std::atomic<uint64_t> count{0};
    std::atomic<int32_t> highlightTag{kNoHighlight};
    std::atomic<uint32_t> pending{0};
};
