// The tests' JACK client: playing, recording, MIDI and the timebase.
#include "tests/tools/jack_test_client.h"

#include <jack/midiport.h>
#include <jack/transport.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {
// Handlers that drop every message, installed in open so the failed join attempts made while a
// server is still starting print nothing.
void quiet(const char*) {}
// Ticks per beat the timebase master reports; for example half a beat is tick 960.
constexpr double kTicksPerBeat = 1920.0;
}  // namespace

// Safe after a failed or missing open, since close does nothing while client_ is null.
JackTestClient::~JackTestClient() { close(); }

// Joins under exactly the name "tester" and never starts a server of its own. It tries up to 50
// times, 100 ms apart, so about five seconds in all, and reports the status of the last attempt in
// hex.
bool JackTestClient::open(const std::string& server, std::string* why) {
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    // A server that has just come up can still turn a client away for a moment.
    for (int attempt = 0; attempt < 50 && !client_; ++attempt) {
        // The first attempt goes at once; only retries wait.
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        client_ = jack_client_open("tester",
                                   static_cast<jack_options_t>(JackNoStartServer | JackServerName |
                                                               JackUseExactName),
                                   &status, server.c_str());
    }
    if (!client_) {
        char bits[16];
        // Sixteen characters hold "0x", up to eight hex digits of a 32-bit status, and the
        // terminator.
        std::snprintf(bits, sizeof bits, "0x%x", static_cast<unsigned>(status));
        *why = "the test client cannot join the server " + server + " (status " + bits + ")";
        return false;
    }
    const char* outs[2] = {"out_L", "out_R"};
    const char* ins[2] = {"in_L", "in_R"};
    for (int c = 0; c < 2; ++c) {
        out_[c] = jack_port_register(client_, outs[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        in_[c] = jack_port_register(client_, ins[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    midiOut_ = jack_port_register(client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    // The process callback is set before jack_activate, because JACK takes callbacks only on an
    // inactive client.
    jack_set_process_callback(client_, onProcess, this);
    // If a port or the activation fails, the client stays open; close or the destructor releases
    // it.
    if (!out_[0] || !out_[1] || !in_[0] || !in_[1] || !midiOut_ || jack_activate(client_) != 0) {
        *why = "the test client cannot register its ports";
        return false;
    }
    return true;
}

// Deactivates first so the process callback has stopped before the client is freed. Clearing
// client_ makes a second close, or the destructor, do nothing.
void JackTestClient::close() {
    if (!client_) return;
    jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
}

// Every port on the server whose name starts with prefix; rfind at position 0 is a starts-with
// test. An empty prefix matches all ports, and "tester:" gives this client's five.
std::vector<std::string> JackTestClient::ports(const std::string& prefix) const {
    std::vector<std::string> names;
    const char** all = jack_get_ports(client_, nullptr, nullptr, 0);
    for (int i = 0; all && all[i]; ++i)
        if (std::string(all[i]).rfind(prefix, 0) == 0) names.push_back(all[i]);
    if (all) jack_free(all);
    return names;
}

// An unknown port gives an empty list. The names are sorted so tests can compare them with a fixed
// list whatever order JACK returns.
std::vector<std::string> JackTestClient::connections(const std::string& port) const {
    std::vector<std::string> names;
    jack_port_t* p = jack_port_by_name(client_, port.c_str());
    const char** all = p ? jack_port_get_all_connections(client_, p) : nullptr;
    for (int i = 0; all && all[i]; ++i) names.push_back(all[i]);
    if (all) jack_free(all);
    std::sort(names.begin(), names.end());
    return names;
}

// Polls every 20 ms, so 0.5 seconds gives a 500 ms deadline. A port that already exists returns
// true at once, even with 0 seconds.
bool JackTestClient::waitForPort(const std::string& port, double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
    while (!jack_port_by_name(client_, port.c_str())) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool JackTestClient::connect(const std::string& from, const std::string& to) {
    return jack_connect(client_, from.c_str(), to.c_str()) == 0;
}

bool JackTestClient::playAndRecord(const std::vector<float>& left, const std::vector<float>& right,
                                   const std::vector<MidiAt>& midi, size_t frames,
                                   double seconds) {
    // Idle first, so the callback leaves the buffers alone while they are replaced. The release
    // store of kArmed below then publishes them to the callback's acquire load.
    state_.store(kIdle);
    play_[0] = left;
    play_[1] = right;
    midi_ = midi;
    // The callback sends events in order and stops at the first one beyond the cycle, so they must
    // be sorted by frame.
    std::sort(midi_.begin(), midi_.end(),
              [](const MidiAt& a, const MidiAt& b) { return a.frame < b.frame; });
    nextMidi_ = 0;
    frames_ = frames;
    position_ = 0;
    // Frames that are never reached stay 0.
    for (auto& r : recorded_) r.assign(frames, 0.0f);
    state_.store(kArmed, std::memory_order_release);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
    while (state_.load(std::memory_order_acquire) != kDone) {
        if (std::chrono::steady_clock::now() > deadline) {
            // After a timeout, going back to idle stops the callback from recording further.
            state_.store(kIdle);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Static bridge for the C callback; returning 0 keeps the client running.
int JackTestClient::onProcess(jack_nframes_t frames, void* self) {
    static_cast<JackTestClient*>(self)->process(frames);
    return 0;
}

void JackTestClient::process(jack_nframes_t n) {
    int state = state_.load(std::memory_order_acquire);
    // The cycle that sees kArmed notes the transport state and frame, then is already the first
    // played and recorded cycle.
    if (state == kArmed) {
        jack_position_t pos;
        startRolling_ = jack_transport_query(client_, &pos) == JackTransportRolling;
        startFrame_ = pos.frame;
        state = kRunning;
    }
    const bool running = state == kRunning;
    const float idle = idle_.load();
    void* midi = jack_port_get_buffer(midiOut_, n);
    // Cleared every cycle, even when idle, so no event is sent twice.
    jack_midi_clear_buffer(midi);
    for (int c = 0; c < 2; ++c) {
        auto* out = static_cast<float*>(jack_port_get_buffer(out_[c], n));
        const auto* in = static_cast<const float*>(jack_port_get_buffer(in_[c], n));
        for (jack_nframes_t i = 0; i < n; ++i) {
            const size_t at = position_ + i;
            // Past the end of the signal, and whenever not running, the outputs play the idle
            // level.
            out[i] = running && at < play_[c].size() ? play_[c][at] : idle;
            if (running && at < frames_) recorded_[c][at] = in[i];
        }
    }
    if (!running) return;
    // Events up to the end of this cycle go out at their offset in it. With 256-frame cycles, an
    // event at frame 300 waits a cycle, then goes out at offset 44 once position_ is 256.
    while (nextMidi_ < midi_.size() && midi_[nextMidi_].frame < position_ + n) {
        const MidiAt& m = midi_[nextMidi_++];
        if (m.frame >= position_)
            jack_midi_event_write(midi, static_cast<jack_nframes_t>(m.frame - position_),
                                  m.bytes.data(), m.bytes.size());
    }
    position_ += n;
    // With 256-frame cycles and 1000 frames it is done after four cycles, with position_ at 1024.
    // The release store publishes recorded_ to playAndRecord.
    state_.store(position_ >= frames_ ? kDone : kRunning, std::memory_order_release);
}

bool JackTestClient::rollTransport(double bpm, double beatsPerBar, double beatType) {
    // Set before registering, because the callback reads them from its first call.
    bpm_ = bpm;
    beatsPerBar_ = beatsPerBar;
    beatType_ = beatType;
    // Conditional 0 takes the master role even if another client holds it.
    if (jack_set_timebase_callback(client_, 0, onTimebase, this) != 0) return false;
    jack_transport_locate(client_, 0);
    jack_transport_start(client_);
    return true;
}

// Derives bar, beat and tick from the frame, with bars and beats counted from 1. At 48000 Hz, 120
// bpm and 4 beats a bar, frame 102000 is 2.125 s, which is 4.25 beats. That gives bar index 1 and
// 0.25 beats into the bar, so bar 2, beat 1, tick 480, with bar_start_tick 7680.
void JackTestClient::onTimebase(jack_transport_state_t, jack_nframes_t, jack_position_t* pos,
                                int, void* arg) {
    const auto* self = static_cast<JackTestClient*>(arg);
    // The first call can come before the server has filled in its rate.
    const jack_nframes_t rate = pos->frame_rate ? pos->frame_rate : jack_get_sample_rate(self->client_);
    // Leaves pos untouched rather than dividing by zero.
    if (rate == 0) return;
    const double beats = pos->frame / static_cast<double>(rate) * self->bpm_ / 60.0;
    const double bar = std::floor(beats / self->beatsPerBar_);
    const double inBar = beats - bar * self->beatsPerBar_;
    const double beat = std::floor(inBar);
    const double tick = (inBar - beat) * kTicksPerBeat;
    // Tells clients the bar-beat-tick fields and tick_double are filled.
    pos->valid = static_cast<jack_position_bits_t>(JackPositionBBT | JackTickDouble);
    pos->bar = static_cast<int32_t>(bar) + 1;
    pos->beat = static_cast<int32_t>(beat) + 1;
    pos->tick = static_cast<int32_t>(tick);
    pos->tick_double = tick;
    pos->bar_start_tick = bar * self->beatsPerBar_ * kTicksPerBeat;
    pos->beats_per_bar = static_cast<float>(self->beatsPerBar_);
    pos->beat_type = static_cast<float>(self->beatType_);
    pos->ticks_per_beat = kTicksPerBeat;
    pos->beats_per_minute = self->bpm_;
}

bool JackTestClient::setBufferSize(jack_nframes_t frames) {
    // True only if the server accepted the new size.
    return jack_set_buffer_size(client_, frames) == 0;
}

jack_nframes_t JackTestClient::bufferSize() const { return jack_get_buffer_size(client_); }
jack_nframes_t JackTestClient::sampleRate() const { return jack_get_sample_rate(client_); }
