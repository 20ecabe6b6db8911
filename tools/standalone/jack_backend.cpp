// JackBackend: the client's set-up on the main thread, its process callback on
// JACK's real-time thread, and the server's notices on JACK's other thread.
#include "tools/standalone/jack_backend.h"

#include <jack/midiport.h>
#include <jack/transport.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/render/transport.h"
#include "tools/standalone/jack_midi.h"
#include "tools/standalone/jack_time_info.h"

namespace standalone {

namespace {

// The library's own messages would repeat what the app reports in one line.
void quiet(const char*) {}

// Answers the JACK_DEFAULT_SERVER environment variable when it is set and not empty, otherwise
// "default"; it is used only to name the server in the failure message.
std::string serverName() {
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    return name && *name ? name : "default";
}

// Checks the status bits in a fixed order, so the first match wins: a status with both
// JackServerFailed and JackShmFailure set reports that no server is running. Any other failure
// falls through to the generic refusal that names the client.
std::string openFailure(jack_status_t status, const std::string& client) {
    if (status & JackServerFailed)
        return "no JACK server is running (server \"" + serverName() +
               "\"); start one first, or run under PipeWire with pw-jack";
    if (status & JackVersionError)
        return "the JACK server speaks another protocol version than this program's library";
    if (status & JackShmFailure)
        return "cannot reach the JACK server's shared memory (is it run by another user?)";
    return "the JACK server refused the client \"" + client + "\"";
}

}  // namespace

JackBackend::JackBackend(JackSettings settings) : settings_(std::move(settings)) {}

// Because the destructor calls stop, a client that was opened but never started, or whose start
// failed, still leaves the server.
JackBackend::~JackBackend() { stop(); }

bool JackBackend::open(std::string* error) {
    // Both library hooks are silenced before the first JACK call, so every failure reaches the
    // user once, through *error.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    // jack_client_name_size counts the terminating NUL, hence the one subtracted to get the
    // longest usable name.
    const size_t longest = static_cast<size_t>(jack_client_name_size()) - 1;
    if (settings_.clientName.size() > longest) {
        *error = "the client name \"" + settings_.clientName + "\" is longer than the " +
                 std::to_string(longest) + " characters JACK allows";
        return false;
    }
    jack_status_t status{};
    // JackNoStartServer makes the call fail instead of launching a server; the failure bits land
    // in status for openFailure.
    client_ = jack_client_open(settings_.clientName.c_str(), JackNoStartServer, &status);
    if (!client_) {
        *error = openFailure(status, settings_.clientName);
        return false;
    }
    // This may differ from settings_.clientName when another client already holds that name.
    name_ = jack_get_client_name(client_);
    rate_ = static_cast<double>(jack_get_sample_rate(client_));
    block_ = static_cast<int>(jack_get_buffer_size(client_));

    // In mono only "in" is registered and in_[1] stays null; process and the connection checks
    // rely on that null. Outputs are always two.
    const char* inNames[2] = {settings_.mono ? "in" : "in_L", "in_R"};
    const char* outNames[2] = {"out_L", "out_R"};
    for (int c = 0; c < (settings_.mono ? 1 : 2); ++c)
        in_[c] = jack_port_register(client_, inNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    for (int c = 0; c < 2; ++c)
        out_[c] = jack_port_register(client_, outNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    midiIn_ = jack_port_register(client_, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    // When registration fails the client stays open and client_ stays set, so stop, from the
    // destructor, still closes it.
    if (!in_[0] || (!settings_.mono && !in_[1]) || !out_[0] || !out_[1] || !midiIn_) {
        *error = "the JACK server did not let the client \"" + name_ + "\" register its ports";
        return false;
    }
    return true;
}

double JackBackend::sampleRate() const { return rate_.load(std::memory_order_relaxed); }
int JackBackend::blockSize() const { return block_.load(std::memory_order_relaxed); }

bool JackBackend::start(vsthost::Plugin* plugin, std::string* error) {
    if (!client_ || !plugin || !plugin->isOpen()) {
        *error = "no JACK client or no plug-in to play through";
        return false;
    }
    // The processor must exist before any callback is registered, because onBufferSize,
    // onSampleRate and process use processor_ without a null check.
    processor_ = std::make_unique<LiveProcessor>(plugin, sampleRate(), blockSize(), settings_.mono);
    // All callbacks are set before jack_activate, so the first process cycle already has them.
    jack_set_process_callback(client_, onProcess, this);
    jack_set_buffer_size_callback(client_, onBufferSize, this);
    jack_set_sample_rate_callback(client_, onSampleRate, this);
    jack_on_info_shutdown(client_, onShutdown, this);
    // The server may have changed since the effect was started.
    rate_ = static_cast<double>(jack_get_sample_rate(client_));
    block_ = static_cast<int>(jack_get_buffer_size(client_));
    processor_->reconfigure(sampleRate(), blockSize());
    if (jack_activate(client_) != 0) {
        *error = "the JACK server did not start the client \"" + name_ + "\"";
        return false;
    }
    // active_ is set as soon as activation succeeds, so stop still deactivates when a connection
    // below fails and start returns false.
    active_ = true;
    // With no --connect-in ports, connect does nothing and answers true.
    if (!connect(settings_.connectIn, in_, settings_.mono ? 1 : 2, true, error)) return false;
    if (settings_.autoConnect) {
        // Physical input ports are the server's hardware playback ports. At most the first two are
        // kept; a single one receives both outputs, following connect's rule. With autoConnect,
        // settings_.connectOut is not used at all.
        const char** playback = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                               JackPortIsPhysical | JackPortIsInput);
        std::vector<std::string> ports;
        for (int i = 0; playback && playback[i] && i < 2; ++i) ports.push_back(playback[i]);
        if (playback) jack_free(playback);
        if (ports.empty()) {
            *error = "--auto-connect: the JACK server has no playback ports";
            return false;
        }
        return connect(ports, out_, 2, false, error);
    }
    return connect(settings_.connectOut, out_, 2, false, error);
}

// With inputs true, ours are our input ports, so the other port must send audio and the connection
// runs from it to ours; otherwise the direction is reversed. Only the first count names are used:
// a mono input given two ports connects only the first.
bool JackBackend::connect(const std::vector<std::string>& ports, jack_port_t* const* ours,
                          int count, bool inputs, std::string* error) {
    for (int i = 0; i < count && !ports.empty(); ++i) {
        // One port given takes all of ours; otherwise they pair up in order.
        const std::string& other = ports[ports.size() == 1 ? 0 : static_cast<size_t>(i)];
        jack_port_t* port = jack_port_by_name(client_, other.c_str());
        if (!port) {
            *error = "no JACK port named \"" + other + "\" (jack_lsp lists them)";
            return false;
        }
        const int wanted = inputs ? JackPortIsOutput : JackPortIsInput;
        if (!(jack_port_flags(port) & wanted) ||
            std::strcmp(jack_port_type(port), JACK_DEFAULT_AUDIO_TYPE) != 0) {
            *error = "\"" + other + "\" is not an audio port that " +
                     (inputs ? "sends audio (--connect-in)" : "receives audio (--connect-out)");
            return false;
        }
        const char* mine = jack_port_name(ours[i]);
        const int rc = inputs ? jack_connect(client_, other.c_str(), mine)
                              : jack_connect(client_, mine, other.c_str());
        // EEXIST means the pair is already connected, which counts as success.
        if (rc != 0 && rc != EEXIST) {
            *error = std::string("cannot connect ") + (inputs ? other.c_str() : mine) + " to " +
                     (inputs ? mine : other.c_str());
            return false;
        }
    }
    return true;
}

void JackBackend::stop() {
    // Setting client_ to null below makes a second call a no-op, as happens when main calls stop
    // and the destructor calls it again.
    if (!client_) return;
    // Deactivating disconnects every port and ends the process callbacks.
    if (active_ && !lost_.load(std::memory_order_acquire)) jack_deactivate(client_);
    active_ = false;
    jack_client_close(client_);
    client_ = nullptr;
}

bool JackBackend::lost(std::string* reason) const {
    // The acquire load pairs with the release store in onShutdown, so lostReason_ is fully written
    // by the time it is read here.
    if (!lost_.load(std::memory_order_acquire)) return false;
    *reason = "the JACK server stopped";
    if (lostReason_[0]) *reason += std::string(" (") + lostReason_ + ")";
    return true;
}

// Answers zero before start has created the processor.
int64_t JackBackend::midiDropped() const { return processor_ ? processor_->midiDropped() : 0; }

int JackBackend::onProcess(jack_nframes_t frames, void* self) {
    return static_cast<JackBackend*>(self)->process(frames);
}

// In mono, in_[1] is null, so ins[1] stays null and LiveProcessor feeds silence to that input.
int JackBackend::process(jack_nframes_t frames) {
    const float* ins[2] = {nullptr, nullptr};
    float* outs[2] = {nullptr, nullptr};
    for (int c = 0; c < 2; ++c) {
        if (in_[c]) ins[c] = static_cast<const float*>(jack_port_get_buffer(in_[c], frames));
        outs[c] = static_cast<float*>(jack_port_get_buffer(out_[c], frames));
    }
    void* midi = jack_port_get_buffer(midiIn_, frames);
    const jack_nframes_t events = jack_midi_get_event_count(midi);
    // Events that midiMessageFromJack rejects are skipped; addMidi counts any beyond the block's
    // capacity as dropped.
    for (jack_nframes_t i = 0; i < events; ++i) {
        jack_midi_event_t event;
        vsthost::MidiMessage message;
        if (jack_midi_event_get(&event, midi, i) == 0 &&
            midiMessageFromJack(event.buffer, event.size, event.time, &message))
            processor_->addMidi(message);
    }
    jack_position_t position;
    // Only JackTransportRolling counts as playing; any other state is treated as stopped.
    const bool rolling = jack_transport_query(client_, &position) == JackTransportRolling;
    VstTimeInfo info;
    const bool timed = timeInfoFromTransport(position, rolling, &info);
    // The change flag is only set when time info is sent, but wasRolling_ follows the transport
    // every cycle. For example, if the transport starts while no timebase master is present, that
    // start is never flagged later.
    if (timed && rolling != wasRolling_) info.flags |= render::kTransportChanged;
    wasRolling_ = rolling;
    processor_->process(ins, outs, static_cast<int>(frames), timed ? &info : nullptr);
    return 0;
}

// block_ is stored first, then reconfigure waits for any block the audio thread is running before
// it tells the effect.
int JackBackend::onBufferSize(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<JackBackend*>(arg);
    self->block_ = static_cast<int>(frames);
    self->processor_->reconfigure(self->sampleRate(), static_cast<int>(frames));
    return 0;
}

// The new rate is stored first, then paired with the current block size in the reconfiguration.
int JackBackend::onSampleRate(jack_nframes_t rate, void* arg) {
    auto* self = static_cast<JackBackend*>(arg);
    self->rate_ = static_cast<double>(rate);
    self->processor_->reconfigure(static_cast<double>(rate), self->blockSize());
    return 0;
}

void JackBackend::onShutdown(jack_status_t, const char* reason, void* arg) {
    auto* self = static_cast<JackBackend*>(arg);
    // exchange lets only the first notice write lostReason_. strncpy stops one byte short of the
    // end, and the array starts zeroed, so the last byte stays a terminator. The release store of
    // lost_ comes after the copy.
    if (self->shutdownSeen_.exchange(true)) return;
    if (reason) std::strncpy(self->lostReason_, reason, sizeof self->lostReason_ - 1);
    self->lost_.store(true, std::memory_order_release);
}

}  // namespace standalone
