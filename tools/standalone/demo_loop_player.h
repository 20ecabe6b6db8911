// Plays the built-in demo loop and its MIDI part through the effect in real
// time, over and over, with a transport that keeps moving; the output goes nowhere.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "tools/standalone/audio_backend.h"

namespace standalone {

class DemoLoopPlayer : public AudioBackend {
public:
    DemoLoopPlayer(double rate, int block, double tempo);
    ~DemoLoopPlayer() override;

    double sampleRate() const override { return rate_; }
    int blockSize() const override { return block_; }
    bool start(vsthost::Plugin* plugin, std::string* error) override;
    void stop() override;

    // Blocks played so far (any thread).
    int64_t blocksPlayed() const { return blocks_.load(std::memory_order_relaxed); }

private:
    struct LoopEvent {
        int64_t frame;  // within the loop
        vsthost::MidiMessage message;
    };
    void run();
    void playBlock(int64_t frame);

    double rate_;
    int block_;
    double tempo_;
    int64_t loopFrames_ = 0;
    vsthost::Plugin* plugin_ = nullptr;
    std::vector<LoopEvent> events_;  // sorted by frame
    std::vector<vsthost::MidiMessage> blockEvents_;
    std::vector<float> in_[2], out_[2];
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> blocks_{0};
};

}  // namespace standalone
