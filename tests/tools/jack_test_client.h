// A JACK client for the tests, on the tests' private server: it plays a signal
// into the app's inputs, records what comes back, sends MIDI at set frames,
// and can be the timebase master that gives bar, beat, tick and tempo.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class JackTestClient {
public:
    struct MidiAt {
        size_t frame;  // from the first played frame
        std::vector<uint8_t> bytes;
    };

    JackTestClient() = default;
    ~JackTestClient();
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    // Joins the server as "tester" with out_L, out_R, midi_out, in_L and in_R, active.
    bool open(const std::string& server, std::string* why);
    void close();

    std::vector<std::string> ports(const std::string& prefix) const;
    std::vector<std::string> connections(const std::string& port) const;
    bool waitForPort(const std::string& port, double seconds) const;
    bool connect(const std::string& from, const std::string& to);

    // What the audio outputs play outside playAndRecord.
    void setIdleLevel(float level) { idle_.store(level); }

    // From the start of the next cycle on: plays left/right (then the idle
    // level), sends `midi`, and records `frames` frames of in_L/in_R. Waits
    // until they are recorded; false when that takes longer than `seconds`.
    bool playAndRecord(const std::vector<float>& left, const std::vector<float>& right,
                       const std::vector<MidiAt>& midi, size_t frames, double seconds);
    const std::vector<float>& recorded(int channel) const { return recorded_[channel]; }
    // The transport at the first recorded frame.
    jack_nframes_t recordStartFrame() const { return startFrame_; }
    bool recordStartRolling() const { return startRolling_; }

    // Becomes the timebase master at this tempo (in the meter's beats a minute)
    // and meter, and rolls the transport from frame 0.
    bool rollTransport(double bpm, double beatsPerBar, double beatType);

    bool setBufferSize(jack_nframes_t frames);
    jack_nframes_t bufferSize() const;
    jack_nframes_t sampleRate() const;

private:
    static int onProcess(jack_nframes_t frames, void* self);
    static void onTimebase(jack_transport_state_t, jack_nframes_t, jack_position_t* pos, int,
                           void* self);
    void process(jack_nframes_t frames);

    enum State { kIdle, kArmed, kRunning, kDone };
    jack_client_t* client_ = nullptr;
    jack_port_t* out_[2] = {};
    jack_port_t* in_[2] = {};
    jack_port_t* midiOut_ = nullptr;
    std::atomic<float> idle_{0.0f};
    std::atomic<int> state_{kIdle};
    // Owned by the process callback while armed or running.
    std::vector<float> play_[2];
    std::vector<float> recorded_[2];
    std::vector<MidiAt> midi_;
    size_t nextMidi_ = 0;
    size_t position_ = 0;
    size_t frames_ = 0;
    jack_nframes_t startFrame_ = 0;
    bool startRolling_ = false;
    // The timebase master's tempo and meter, set before it registers.
    double bpm_ = 120.0, beatsPerBar_ = 4.0, beatType_ = 4.0;
};
