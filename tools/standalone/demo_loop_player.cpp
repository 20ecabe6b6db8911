// The demo loop's real-time thread: one block per block period on an absolute
// schedule, without allocating, locking or printing once it runs.
#include "tools/standalone/demo_loop_player.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "tools/render/demo_signal.h"
#include "tools/render/midi_part.h"
#include "tools/render/transport.h"

namespace standalone {

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;

// Carries whole seconds out of the nanosecond sum. Example: tv_nsec 900000000 plus 200000000 gives
// one more second and 100000000 ns. Expects nanos to be non-negative.
timespec addNanos(timespec t, int64_t nanos) {
    nanos += t.tv_nsec;
    t.tv_sec += static_cast<time_t>(nanos / kNanosPerSecond);
    t.tv_nsec = static_cast<long>(nanos % kNanosPerSecond);
    return t;
}

// Seconds decide unless they are equal; then nanoseconds decide.
bool later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

DemoLoopPlayer::DemoLoopPlayer(double rate, int block, double tempo)
    : rate_(rate), block_(block), tempo_(tempo) {
    // The loop is kDemoBars bars of four beats each. At 120 bpm and 44100 Hz, a beat is 22050
    // frames, so a bar is 88200 frames.
    loopFrames_ = std::llround(render::kDemoBars * 4.0 * 60.0 / tempo * rate);
    const double framesPerBeat = 60.0 / tempo * rate;
    for (const render::BeatNote& n : render::demoMidiPart()) {
        const auto on = static_cast<int64_t>(std::llround(n.beat * framesPerBeat));
        const auto off = static_cast<int64_t>(std::llround((n.beat + n.length) * framesPerBeat));
        // Note times are folded into the loop, so a note-off past the loop's end sounds near its
        // start.
        events_.push_back({on % loopFrames_, {0, 0x90, n.note, n.velocity}});
        events_.push_back({off % loopFrames_, {0, 0x80, n.note, 0}});
    }
    // The stable sort keeps events on the same frame in the order the demo part lists them.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const LoopEvent& a, const LoopEvent& b) { return a.frame < b.frame; });
    // Reserved once so that playBlock never allocates; it can hold every loop event.
    blockEvents_.reserve(events_.size());
    for (int c = 0; c < 2; ++c) {
        in_[c].assign(static_cast<size_t>(block), 0.0f);
        out_[c].assign(static_cast<size_t>(block), 0.0f);
    }
}

DemoLoopPlayer::~DemoLoopPlayer() { stop(); }

bool DemoLoopPlayer::start(vsthost::Plugin* plugin, std::string* error) {
    // A second start while playing keeps the running thread and succeeds.
    if (thread_.joinable()) return true;
    if (!plugin || !plugin->isOpen()) {
        *error = "no plug-in to play through";
        return false;
    }
    plugin_ = plugin;
    // Cleared before the thread exists, so a stop from an earlier run cannot end the new one at
    // once.
    stopping_ = false;
    try {
        // std::thread reports a failure to create the thread by throwing std::system_error, which
        // is caught below.
        thread_ = std::thread(&DemoLoopPlayer::run, this);
    } catch (const std::system_error& e) {
        *error = std::string("cannot start the audio thread: ") + e.what();
        return false;
    }
    return true;
}

void DemoLoopPlayer::stop() {
    // Harmless when never started: the join is skipped for a thread that is not joinable.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

void DemoLoopPlayer::playBlock(int64_t frame) {
    const int n = block_;
    // Frames wrap at the loop length, so the demo signal repeats every loopFrames_ frames.
    for (int i = 0; i < n; ++i)
        render::demoSample((frame + i) % loopFrames_, rate_, tempo_, &in_[0][size_t(i)],
                           &in_[1][size_t(i)]);
    // The loop's notes that fall into this block, the loop's end included.
    blockEvents_.clear();
    const int64_t start = frame % loopFrames_;
    for (const LoopEvent& e : events_) {
        // Offsets are taken modulo the loop. Example: with a 1000-frame loop, a block starting at
        // 990 and an event at frame 5 give offset 15, inside a 16-frame block.
        int64_t offset = e.frame - start;
        if (offset < 0) offset += loopFrames_;
        // The capacity guard keeps push_back from allocating on the audio thread.
        if (offset < n && blockEvents_.size() < blockEvents_.capacity()) {
            vsthost::MidiMessage m = e.message;
            m.deltaFrames = static_cast<int32_t>(offset);
            blockEvents_.push_back(m);
        }
    }
    // Wrapped events near the loop's start come early in events_ but land late in the block, so
    // the block's list is re-sorted by offset.
    std::stable_sort(blockEvents_.begin(), blockEvents_.end(),
                     [](const vsthost::MidiMessage& a, const vsthost::MidiMessage& b) {
                         return a.deltaFrames < b.deltaFrames;
                     });
    // The start beat is zero and frame keeps growing, so the song position runs on past the loop's
    // length rather than wrapping.
    render::fillTimeInfo(&plugin_->config().timeInfo, frame, rate_, tempo_, 0.0);
    if (!blockEvents_.empty()) plugin_->processEvents(blockEvents_);
    float* ins[] = {in_[0].data(), in_[1].data()};
    float* outs[] = {out_[0].data(), out_[1].data()};
    plugin_->processReplacing(ins, outs, n);
}

void DemoLoopPlayer::run() {
    // The period is truncated to whole nanoseconds: 512 frames at 44100 Hz is 11609977 ns.
    const auto period = static_cast<int64_t>(static_cast<double>(block_) / rate_ * kNanosPerSecond);
    timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    int64_t frame = 0;
    while (!stopping_.load(std::memory_order_relaxed)) {
        playBlock(frame);
        frame += block_;
        blocks_.fetch_add(1, std::memory_order_relaxed);
        // Each deadline is the previous one plus a period, not now plus a period, so time spent
        // processing does not push the schedule back.
        due = addNanos(due, period);
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Far behind (a stalled machine): start the schedule afresh instead of racing.
        if (later(now, addNanos(due, 4 * period))) due = now;
        // With an absolute deadline already passed, the call returns at once, letting a late loop
        // catch up within the four-period allowance.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
    }
}

}  // namespace standalone
