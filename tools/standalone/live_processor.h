// The effect driven from a real-time audio callback: one block at a time with
// its time info and MIDI, and sample-rate or block-size changes handed over
// between two blocks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "tools/vsthost/vst_host.h"

namespace standalone {

class LiveProcessor {
public:
    // MIDI events one block carries; more are dropped and counted.
    static constexpr int kMaxEvents = 512;

    // `plugin` is started at this rate and block size; with `mono` its second
    // input is reported unconnected (set in its host configuration by the caller).
    LiveProcessor(vsthost::Plugin* plugin, double rate, int block, bool mono);
    LiveProcessor(const LiveProcessor&) = delete;
    LiveProcessor& operator=(const LiveProcessor&) = delete;

    // Audio thread: queues a message, in time order, for the next process();
    // false when the block is full.
    bool addMidi(const vsthost::MidiMessage& message);

    // Audio thread: runs the effect over one block. inputs[1] may be null (mono);
    // `time` null gives the effect no time info. Never waits, allocates or
    // prints: while a change is being applied the outputs are silent instead.
    // A block longer than the effect was told (the server may start a new
    // buffer size before its notice arrives) reaches it in pieces of the
    // announced size, each with its own time info and MIDI.
    void process(const float* const* inputs, float* const* outputs, int frames,
                 const VstTimeInfo* time);

    // Any thread but the audio thread's own block: waits for the block in
    // progress, then stops the effect, announces the new rate and block size
    // and starts it again. Does nothing when both are unchanged.
    void reconfigure(double rate, int block);

    double sampleRate() const { return rate_.load(std::memory_order_relaxed); }
    int blockSize() const { return block_.load(std::memory_order_relaxed); }
    int64_t midiDropped() const { return midiDropped_.load(std::memory_order_relaxed); }
    int64_t blocksSilenced() const { return silenced_.load(std::memory_order_relaxed); }

private:
    void resizeBuffers(int block);
    // One piece of at most the announced block size, `offset` frames into the block.
    void processPiece(const float* const* inputs, float* const* outputs, int offset, int frames,
                      bool last, const VstTimeInfo* time, int* nextEvent);
    static void silence(float* const* outputs, int frames);

    vsthost::Plugin* plugin_;
    const bool mono_;
    // Held by whoever calls the effect's audio or set-up functions; the audio
    // thread only ever tries it and plays silence when it is taken.
    std::atomic<bool> busy_{false};
    std::atomic<double> rate_;
    std::atomic<int> block_;
    std::atomic<int64_t> midiDropped_{0};
    std::atomic<int64_t> silenced_{0};

    // Buffers of the effect's pins beyond the callback's two, one block long.
    std::vector<std::vector<float>> spareIn_, spareOut_;
    std::vector<float*> ins_, outs_;
    std::array<vsthost::MidiMessage, kMaxEvents> midi_{};
    int midiCount_ = 0;
    std::array<vsthost::MidiMessage, kMaxEvents> pieceMidi_{};
};

}  // namespace standalone
