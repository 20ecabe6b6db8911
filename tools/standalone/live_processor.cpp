// LiveProcessor: the audio thread tries a flag and never waits on it; a
// reconfiguration takes the same flag between two blocks.
#include "tools/standalone/live_processor.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace standalone {

namespace {
// The pause between reconfigure's attempts to take busy_ from the audio thread.
constexpr auto kRetryPause = std::chrono::microseconds(200);
}  // namespace

LiveProcessor::LiveProcessor(vsthost::Plugin* plugin, double rate, int block, bool mono)
    : plugin_(plugin), mono_(mono), rate_(rate), block_(block) {
    const AEffect* effect = plugin->effect();
    // At least two pins each, even if the effect reports fewer or none, so processPiece can always
    // index pins 0 and 1.
    ins_.resize(static_cast<size_t>(std::max(2, effect ? effect->numInputs : 0)));
    outs_.resize(static_cast<size_t>(std::max(2, effect ? effect->numOutputs : 0)));
    spareIn_.resize(ins_.size());
    spareOut_.resize(outs_.size());
    resizeBuffers(block);
}

// A block size of zero or less is treated as 1 frame. This allocates, so it runs only from the
// constructor and from reconfigure, which holds busy_. Output pins 0 and 1 are pointed into the
// callback's own buffers for each piece, so only outputs from 2 upward get spare storage.
void LiveProcessor::resizeBuffers(int block) {
    const size_t frames = static_cast<size_t>(std::max(block, 1));
    // Every input gets a copy of its own: an effect that writes into its
    // inputs must not change what other clients read from the same port.
    for (size_t c = 0; c < spareIn_.size(); ++c) {
        spareIn_[c].assign(frames, 0.0f);
        ins_[c] = spareIn_[c].data();
    }
    for (size_t c = 2; c < spareOut_.size(); ++c) {
        spareOut_[c].assign(frames, 0.0f);
        outs_[c] = spareOut_[c].data();
    }
}

bool LiveProcessor::addMidi(const vsthost::MidiMessage& message) {
    // Overflow is counted in midiDropped_, which JackBackend::midiDropped reports to main.
    if (midiCount_ >= kMaxEvents) {
        midiDropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    midi_[static_cast<size_t>(midiCount_++)] = message;
    return true;
}

void LiveProcessor::silence(float* const* outputs, int frames) {
    for (int c = 0; c < 2; ++c)
        if (outputs[c]) std::fill_n(outputs[c], frames, 0.0f);
}

void LiveProcessor::process(const float* const* inputs, float* const* outputs, int frames,
                            const VstTimeInfo* time) {
    if (frames <= 0) return;
    bool idle = false;
    // Fails while reconfigure holds busy_. The outputs are then silent and the queued MIDI is
    // counted as dropped, because the queue is cleared for the next block.
    if (!busy_.compare_exchange_strong(idle, true, std::memory_order_acquire)) {
        silence(outputs, frames);
        midiDropped_.fetch_add(midiCount_, std::memory_order_relaxed);
        midiCount_ = 0;
        silenced_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const int block = std::max(1, block_.load(std::memory_order_relaxed));
    int nextEvent = 0;
    // For example, 1024 frames with an announced block of 256 make four pieces, at offsets 0, 256,
    // 512 and 768, and only the last is marked last. nextEvent carries the MIDI position from one
    // piece to the next.
    for (int done = 0; done < frames; done += block) {
        const int n = std::min(block, frames - done);
        processPiece(inputs, outputs, done, n, done + n == frames, time, &nextEvent);
    }
    midiCount_ = 0;
    busy_.store(false, std::memory_order_release);
}

void LiveProcessor::processPiece(const float* const* inputs, float* const* outputs, int offset,
                                 int frames, bool last, const VstTimeInfo* time, int* nextEvent) {
    const size_t n = static_cast<size_t>(frames);
    for (size_t c = 0; c < ins_.size(); ++c) {
        // Pins from index 2 upward, and pin 1 in mono, get zeros.
        const float* from = c < 2 && !(mono_ && c == 1) ? inputs[c] : nullptr;
        if (from) std::copy_n(from + offset, n, ins_[c]);
        else std::fill_n(ins_[c], n, 0.0f);
    }
    outs_[0] = outputs[0] + offset;
    outs_[1] = outputs[1] + offset;

    vsthost::HostConfig& config = plugin_->config();
    config.timeInfoAvailable = time != nullptr;
    if (time) {
        VstTimeInfo& t = config.timeInfo;
        t = *time;
        // For example, offset 256 at 48000 Hz is about 5.33 ms; at a tempo of 120, ppqPos grows by
        // about 0.0107.
        if (offset > 0) {
            // Where the transport is this many frames into the block.
            const double rate = t.sampleRate > 0.0 ? t.sampleRate : sampleRate();
            const double seconds = offset / rate;
            t.samplePos += offset;
            t.nanoSeconds += seconds * 1e9;
            if ((t.flags & kVstPpqPosValid) && (t.flags & kVstTempoValid))
                t.ppqPos += seconds * t.tempo / 60.0;
        }
    }
    int count = 0;
    // Takes events that fall before the end of this piece, assuming they arrive in time order. The
    // last piece takes all that remain, and the clamp keeps each offset inside the piece: an event
    // at frame 300 in the piece starting at 256 gets 44.
    while (*nextEvent < midiCount_ &&
           (last || midi_[static_cast<size_t>(*nextEvent)].deltaFrames < offset + frames)) {
        vsthost::MidiMessage m = midi_[static_cast<size_t>((*nextEvent)++)];
        m.deltaFrames = std::min(std::max(m.deltaFrames - offset, 0), frames - 1);
        pieceMidi_[static_cast<size_t>(count++)] = m;
    }
    if (count > 0) plugin_->processEvents(pieceMidi_.data(), count);
    plugin_->processReplacing(ins_.data(), outs_.data(), frames);
    // An effect with one output leaves the second alone.
    const AEffect* effect = plugin_->effect();
    // Zeroes the callback outputs beyond the effect's numOutputs: with one output the second is
    // zeroed, with none both are.
    for (int c = std::max(0, effect ? effect->numOutputs : 0); c < 2; ++c)
        std::fill_n(outputs[c] + offset, n, 0.0f);
}

void LiveProcessor::reconfigure(double rate, int block) {
    // Compares with the values of the last completed change, so repeated notices with equal values
    // cost nothing.
    if (rate == sampleRate() && block == blockSize()) return;
    bool idle = false;
    // compare_exchange_weak writes the current value into idle when it fails, so idle is reset
    // before each retry.
    while (!busy_.compare_exchange_weak(idle, true, std::memory_order_acquire)) {
        idle = false;
        std::this_thread::sleep_for(kRetryPause);
    }
    // What hosts do around a change: stop, announce, start again.
    plugin_->dispatch(effStopProcess);
    plugin_->dispatch(effMainsChanged, 0, 0);
    vsthost::HostConfig& config = plugin_->config();
    config.sampleRate = rate;
    config.blockSize = block;
    config.timeInfo.sampleRate = rate;
    plugin_->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    plugin_->dispatch(effSetBlockSize, 0, block);
    resizeBuffers(block);
    plugin_->dispatch(effMainsChanged, 0, 1);
    plugin_->dispatch(effStartProcess);
    // The new sizes are stored before busy_ is released, so the next process splits by the new
    // block size.
    rate_.store(rate, std::memory_order_relaxed);
    block_.store(block, std::memory_order_relaxed);
    busy_.store(false, std::memory_order_release);
}

}  // namespace standalone
