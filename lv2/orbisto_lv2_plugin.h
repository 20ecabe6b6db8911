// One LV2 instance of Orbisto: the same effect object Orbisto.so creates,
// driven through its VST 2.4 record by a host of our own that answers from
// the LV2 ports, the atom input and the transport.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdint>

#include "host/vst_abi.h"
#include "lv2/host_transport.h"
#include "lv2/lv2_helpers.h"
#include "lv2/orbisto_lv2_uris.h"

class Orbisto;

namespace orbisto_lv2 {

class PortMap;

class OrbistoLv2Plugin {
public:
    // Null for an unusable sample rate (0, negative, not finite) or when the
    // effect cannot be created.
    static OrbistoLv2Plugin* create(bool mono, double sampleRate, const LV2_Feature* const* features);
    ~OrbistoLv2Plugin();
    OrbistoLv2Plugin(const OrbistoLv2Plugin&) = delete;
    OrbistoLv2Plugin& operator=(const OrbistoLv2Plugin&) = delete;

    void connectPort(uint32_t port, void* data);
    void activate();
    void deactivate();
    // Real-time: no allocation, no lock, no I/O.
    void run(uint32_t frames);

    // The host's worker thread: starts the MIDI learns the editor asked for
    // (a first learn makes what saving needs, which the audio thread must not).
    static const LV2_Worker_Interface* workerInterface();
    LV2_Worker_Status work(uint32_t size, const void* data);

private:
    struct Urids : NumberTypes, MessageUrids {
        bool mapped = false;
        LV2_URID atomSequence, atomObject, atomBlank;
        LV2_URID midiEvent;
        LV2_URID timePosition, timeBeat, timeBar, timeBarBeat, timeBeatsPerBar, timeBeatUnit,
            timeBeatsPerMinute, timeSpeed;
    };
    struct PendingMidi {
        uint32_t frame;
        uint8_t bytes[3];
    };
    static constexpr int32_t kMaxEvents = 512;
    static constexpr uint32_t kScratchFrames = 256;

    OrbistoLv2Plugin(bool mono, double sampleRate);
    bool openEffect(double sampleRate);
    void mapUris(const LV2_URID_Map* map);

    static intptr_t hostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                 void* ptr, float opt);
    intptr_t answer(int32_t opcode, int32_t index, intptr_t value);

    void setParameter(int32_t index, float normalized);
    void applyControlPorts();
    void applyRate();
    void readControlEvents(uint32_t frames, uint32_t* done);
    void readObject(const LV2_Atom_Object* object, uint32_t frame, uint32_t* done);
    void addMidi(uint32_t frame, const uint8_t* bytes, uint32_t size);
    void processSpan(uint32_t from, uint32_t to, bool last);
    void deliverMidi(uint32_t from, uint32_t before, bool all);
    void noticeEffectChanges();
    void processAudio(uint32_t offset, uint32_t frames);
    void writeOutputs();
    void writeNotify();

    const LV2_Worker_Schedule* schedule_ = nullptr;
    const bool mono_;
    const double sampleRate_;
    const PortMap& map_;
    AEffect* effect_ = nullptr;  // closed (and deleted) with effClose
    Orbisto* orbisto_ = nullptr;
    bool active_ = false;

    const float* controls_[kNumControlInputs] = {};
    float* outputs_[kNumControlOutputs] = {};
    const LV2_Atom_Sequence* control_ = nullptr;
    LV2_Atom_Sequence* notify_ = nullptr;
    const float* audioIn_[2] = {};
    float* audioOut_[2] = {};

    // The port values last applied, and the normalized values the effect holds.
    float lastPort_[kNumControlInputs] = {};
    float applied_[kNumParameters] = {};
    bool rateFromNote_ = false;
    uint32_t reportMask_ = 0;  // parameters the UI is to hear about

    HostTransport transport_;
    Urids urids_;
    LV2_Atom_Forge forge_;

    PendingMidi pending_[kMaxEvents];
    int32_t pendingCount_ = 0;
    VstMidiEvent midiEvents_[kMaxEvents];
    // A VstEvents record with room for kMaxEvents pointers.
    alignas(VstEvents) unsigned char eventList_[sizeof(VstEvents) + kMaxEvents * sizeof(VstEvent*)];

    float zeros_[kScratchFrames] = {};
    float sink_[2][kScratchFrames] = {};
};

}  // namespace orbisto_lv2
