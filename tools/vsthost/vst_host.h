// A small VST 2.4 host: loads a Linux plug-in by path, answers its requests
// from a programmable configuration, records them, and drives it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/vst_abi.h"

namespace vsthost {

// One request the plug-in made of the host.
struct HostRequest {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

// What the host answers. Tests change it at any time between calls.
struct HostConfig {
    intptr_t versionAnswer = 2400;
    bool timeInfoAvailable = true;  // false: audioMasterGetTime answers null
    VstTimeInfo timeInfo = defaultTimeInfo();
    bool inputConnected[2] = {true, true};
    bool outputConnected[2] = {true, true};
    double sampleRate = 44100.0;
    int32_t blockSize = 512;
    // Off: requests are only counted, so the effect's calls from a real-time
    // audio thread never wait for the recording lock.
    bool recordRequests = true;

    static VstTimeInfo defaultTimeInfo() {
        VstTimeInfo info{};
        info.sampleRate = 44100.0;
        info.tempo = 120.0;
        info.timeSigNumerator = 4;
        info.timeSigDenominator = 4;
        info.flags = kVstPpqPosValid | kVstTempoValid;
        return info;
    }
};

struct MidiMessage {
    int32_t deltaFrames;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

class Plugin {
public:
    // Loads the library, calls its entry point and checks the record. On
    // failure answers null and a one-line reason in *error.
    static std::unique_ptr<Plugin> load(const std::string& path, std::string* error,
                                        const HostConfig& config = HostConfig());
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    AEffect* effect() const { return effect_; }
    bool isOpen() const { return effect_ != nullptr; }
    HostConfig& config() { return config_; }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    // effOpen, sample rate, block size, then resume: what hosts do before audio.
    void start(double sampleRate, int32_t blockSize);
    void setParameter(int32_t index, float value);
    float getParameter(int32_t index);
    void processReplacing(float** inputs, float** outputs, int32_t frames);
    // Delivers MIDI through effProcessEvents without allocating.
    intptr_t processEvents(const MidiMessage* messages, int32_t count);
    intptr_t processEvents(const std::vector<MidiMessage>& messages) {
        return processEvents(messages.data(), static_cast<int32_t>(messages.size()));
    }

    // Text answers read through the dispatcher.
    std::string effectName();
    std::string vendorString();
    std::string productString();
    std::string paramName(int32_t index);
    std::string paramLabel(int32_t index);
    std::string paramDisplay(int32_t index);
    std::string programName();
    std::string programNameIndexed(int32_t program);
    int32_t canDo(const char* capability);

    // effClose; the record is gone afterwards. Safe to call twice.
    void close();

    // What the plug-in asked of the host.
    std::vector<HostRequest> requests() const;
    void clearRequests();
    int64_t requestCount(int32_t opcode) const;

    static constexpr int32_t kMaxEvents = 1024;
    static constexpr size_t kMaxRecordedRequests = 65536;

private:
    Plugin() = default;
    static intptr_t callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                             void* ptr, float opt);
    intptr_t answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    std::string readText(int32_t opcode, int32_t index, intptr_t value, size_t size);

    void* library_ = nullptr;
    AEffect* effect_ = nullptr;
    HostConfig config_;
    VstTimeInfo timeInfoAnswer_{};

    mutable std::mutex requestsMutex_;
    std::vector<HostRequest> requests_;
    std::atomic<int64_t> counts_[64] = {};

    std::vector<VstMidiEvent> eventStorage_;
    std::vector<char> eventsBlock_;
};

}  // namespace vsthost
