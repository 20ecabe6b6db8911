// Live audio through a JACK server (or PipeWire's JACK interface): the effect
// runs as a client with audio inputs and outputs, a MIDI input and the
// server's transport.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tools/standalone/audio_backend.h"
#include "tools/standalone/jack_settings.h"
#include "tools/standalone/live_processor.h"

namespace standalone {

class JackBackend : public AudioBackend {
public:
    explicit JackBackend(JackSettings settings);
    ~JackBackend() override;
    JackBackend(const JackBackend&) = delete;
    JackBackend& operator=(const JackBackend&) = delete;

    // Joins a running server (never starts one) and registers the ports.
    // Answers false and a one-line reason.
    bool open(std::string* error);
    // The name the server gave the client (it may add a number to the one asked for).
    const std::string& clientName() const { return name_; }

    double sampleRate() const override;
    int blockSize() const override;
    // Activates the client and makes the connections asked for.
    bool start(vsthost::Plugin* plugin, std::string* error) override;
    // Deactivates (which disconnects every port) and leaves the server.
    void stop() override;
    bool lost(std::string* reason) const override;
    int64_t midiDropped() const override;

private:
    static int onProcess(jack_nframes_t frames, void* self);
    static int onBufferSize(jack_nframes_t frames, void* self);
    static int onSampleRate(jack_nframes_t rate, void* self);
    static void onShutdown(jack_status_t code, const char* reason, void* self);
    int process(jack_nframes_t frames);
    bool connect(const std::vector<std::string>& ports, jack_port_t* const* ours, int count,
                 bool inputs, std::string* error);

    JackSettings settings_;
    jack_client_t* client_ = nullptr;
    std::string name_;
    jack_port_t* in_[2] = {nullptr, nullptr};
    jack_port_t* out_[2] = {nullptr, nullptr};
    jack_port_t* midiIn_ = nullptr;
    std::unique_ptr<LiveProcessor> processor_;
    std::atomic<double> rate_{0.0};
    std::atomic<int> block_{0};
    bool active_ = false;
    bool wasRolling_ = false;  // audio thread only

    // Set by the server's shutdown notice; the reason is written before the flag.
    std::atomic<bool> shutdownSeen_{false};
    std::atomic<bool> lost_{false};
    char lostReason_[256] = {};
};

}  // namespace standalone
