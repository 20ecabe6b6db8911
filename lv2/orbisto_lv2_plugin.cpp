// One LV2 instance: ports and atoms in, the effect's VST 2.4 record driven as
// a host drives it, the panel's values and messages out.
#include "lv2/orbisto_lv2_plugin.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "dsp/krsp_block.h"
#include "engine/factory_programs.h"
#include "engine/orbisto.h"
#include "lv2/port_map.h"

namespace orbisto_lv2 {

namespace {

constexpr uint32_t kAllParameters = (1u << kNumParameters) - 1;
// Room one ParameterChange takes in a sequence: event header, object header
// and four properties of 24 bytes each, with some to spare.
constexpr uint32_t kReportBytes = 160;
// What we tell the effect its host can handle; its blocks are never larger.
constexpr intptr_t kNominalBlockSize = 4096;

}  // namespace

OrbistoLv2Plugin* OrbistoLv2Plugin::create(bool mono, double sampleRate,
                                           const LV2_Feature* const* features) {
    if (!std::isfinite(sampleRate) || !(sampleRate > 0.0) ||
        !krsp_block::isUsableSampleRate(static_cast<float>(sampleRate)))
        return nullptr;
    auto* self = new (std::nothrow) OrbistoLv2Plugin(mono, sampleRate);
    if (!self) return nullptr;
    if (!self->openEffect(sampleRate)) {
        delete self;
        return nullptr;
    }
    // Without a URID map the atom input cannot be read: the effect then runs
    // as under a host without MIDI and without time info.
    if (const LV2_Feature* feature = findFeature(features, LV2_URID__map))
        if (feature->data) self->mapUris(static_cast<const LV2_URID_Map*>(feature->data));
    // Learns start on the host's worker thread; without one they start in
    // run(), so what they need is made here.
    if (const LV2_Feature* feature = findFeature(features, LV2_WORKER__schedule))
        self->schedule_ = static_cast<const LV2_Worker_Schedule*>(feature->data);
    if (!self->schedule_) self->orbisto_->prepareMidiLearn();
    return self;
}

OrbistoLv2Plugin::OrbistoLv2Plugin(bool mono, double sampleRate)
    : mono_(mono), sampleRate_(sampleRate), map_(PortMap::instance()), transport_(sampleRate) {
    std::memset(&forge_, 0, sizeof forge_);
    std::memset(midiEvents_, 0, sizeof midiEvents_);
    std::memset(eventList_, 0, sizeof eventList_);
}

bool OrbistoLv2Plugin::openEffect(double sampleRate) {
    auto* orbisto = new (std::nothrow) Orbisto(&OrbistoLv2Plugin::hostCallback);
    if (!orbisto) return false;
    orbisto_ = orbisto;
    effect_ = orbisto->getAeffect();
    effect_->resvd1 = reinterpret_cast<intptr_t>(this);
    // The steps a VST 2.4 host takes before audio.
    effect_->dispatcher(effect_, effOpen, 0, 0, nullptr, 0.0f);
    effect_->dispatcher(effect_, effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    effect_->dispatcher(effect_, effSetBlockSize, 0, kNominalBlockSize, nullptr, 0.0f);

    // The effect holds program 0; the ports start at its values (their defaults).
    const FactoryProgram& program = kFactoryPrograms[0];
    for (int32_t i = 0; i < kNumParameters; ++i) applied_[i] = effect_->getParameter(effect_, i);
    for (uint32_t port = 0; port < kNumControlInputs; ++port)
        lastPort_[port] = map_.valueFor(port, program.values[parameterOfPort(port)]);
    rateFromNote_ = applied_[kTempoSyncPort] > 0.5f;
    return true;
}

void OrbistoLv2Plugin::mapUris(const LV2_URID_Map* map) {
    const auto m = [map](const char* uri) { return map->map(map->handle, uri); };
    Urids& u = urids_;
    u.atomSequence = m(LV2_ATOM__Sequence);
    u.atomObject = m(LV2_ATOM__Object);
    u.atomBlank = m(LV2_ATOM__Blank);
    u.NumberTypes::map(map);
    u.MessageUrids::map(map);
    u.midiEvent = m(LV2_MIDI__MidiEvent);
    u.timePosition = m(LV2_TIME__Position);
    u.timeBeat = m(LV2_TIME__beat);
    u.timeBar = m(LV2_TIME__bar);
    u.timeBarBeat = m(LV2_TIME__barBeat);
    u.timeBeatsPerBar = m(LV2_TIME__beatsPerBar);
    u.timeBeatUnit = m(LV2_TIME__beatUnit);
    u.timeBeatsPerMinute = m(LV2_TIME__beatsPerMinute);
    u.timeSpeed = m(LV2_TIME__speed);
    lv2_atom_forge_init(&forge_, const_cast<LV2_URID_Map*>(map));
    u.mapped = true;
}

OrbistoLv2Plugin::~OrbistoLv2Plugin() {
    if (!effect_) return;
    if (active_) deactivate();
    effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0.0f);  // deletes the effect
    effect_ = nullptr;
    orbisto_ = nullptr;
}

intptr_t OrbistoLv2Plugin::hostCallback(AEffect* effect, int32_t opcode, int32_t index,
                                        intptr_t value, void*, float) {
    auto* self = effect ? reinterpret_cast<OrbistoLv2Plugin*>(effect->resvd1) : nullptr;
    if (!self) return opcode == audioMasterVersion ? 2400 : 0;  // still being constructed
    return self->answer(opcode, index, value);
}

intptr_t OrbistoLv2Plugin::answer(int32_t opcode, int32_t index, intptr_t value) {
    switch (opcode) {
        case audioMasterVersion: return 2400;
        case audioMasterGetTime: return reinterpret_cast<intptr_t>(transport_.timeInfo());
        case audioMasterPinConnected:
            // 0 means connected. The mono plug-in has no second input.
            if (value == 0 && index == 1) return mono_ ? 1 : 0;
            return index >= 0 && index < 2 ? 0 : 1;
        case audioMasterWantMidi: return 1;
        case audioMasterGetSampleRate: return static_cast<intptr_t>(sampleRate_);
        case audioMasterGetBlockSize: return kNominalBlockSize;
        default: return 0;
    }
}

void OrbistoLv2Plugin::connectPort(uint32_t port, void* data) {
    if (port < kNumControlInputs) {
        controls_[port] = static_cast<const float*>(data);
    } else if (port >= kFirstOutputPort && port < kFirstOutputPort + kNumControlOutputs) {
        outputs_[port - kFirstOutputPort] = static_cast<float*>(data);
    } else if (port == kControlPort) {
        control_ = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port == kNotifyPort) {
        notify_ = static_cast<LV2_Atom_Sequence*>(data);
    } else if (port >= kFirstAudioPort && port < firstAudioOutput(mono_)) {
        audioIn_[port - kFirstAudioPort] = static_cast<const float*>(data);
    } else if (port >= firstAudioOutput(mono_) && port < numPorts(mono_)) {
        audioOut_[port - firstAudioOutput(mono_)] = static_cast<float*>(data);
    }
}

void OrbistoLv2Plugin::activate() {
    // resume: the effect asks which inputs are connected and picks its path.
    effect_->dispatcher(effect_, effMainsChanged, 0, 1, nullptr, 0.0f);
    effect_->dispatcher(effect_, effStartProcess, 0, 0, nullptr, 0.0f);
    active_ = true;
}

void OrbistoLv2Plugin::deactivate() {
    effect_->dispatcher(effect_, effStopProcess, 0, 0, nullptr, 0.0f);
    effect_->dispatcher(effect_, effMainsChanged, 0, 0, nullptr, 0.0f);
    active_ = false;
}

void OrbistoLv2Plugin::setParameter(int32_t index, float normalized) {
    effect_->setParameter(effect_, index, normalized);
    applied_[index] = effect_->getParameter(effect_, index);
}

// A port the host moved changes its parameter, as automation does; a port
// that holds still changes nothing, so what a learned controller set stays.
// NaN is no value; anything else is limited to the port's range.
void OrbistoLv2Plugin::applyControlPorts() {
    for (uint32_t port = 0; port < kNumParameters; ++port) {
        if (port == kRatePort || !controls_[port]) continue;
        const float value = *controls_[port];
        if (std::isnan(value) || value == lastPort_[port]) continue;
        lastPort_[port] = value;
        setParameter(static_cast<int32_t>(port), map_.toNormalized(port, value));
    }
    applyRate();
}

// Rate comes from the Hz port while Tempo Sync is off and from the note-value
// port while it is on; switching Sync takes the other port's value.
void OrbistoLv2Plugin::applyRate() {
    const bool synced = applied_[kTempoSyncPort] > 0.5f;
    const uint32_t port = synced ? kRateNotePort : kRatePort;
    float value = lastPort_[port];
    if (controls_[port] && !std::isnan(*controls_[port])) value = *controls_[port];
    if (value == lastPort_[port] && synced == rateFromNote_) return;
    lastPort_[port] = value;
    rateFromNote_ = synced;
    setParameter(0, map_.toNormalized(port, value));
}

void OrbistoLv2Plugin::run(uint32_t frames) {
    if (!effect_) return;
    if (!active_) activate();  // a host that forgot; the effect needs its resume
    applyControlPorts();
    uint32_t done = 0;
    if (control_ && urids_.mapped && control_->atom.type == urids_.atomSequence)
        readControlEvents(frames, &done);
    processSpan(done, frames, true);
    writeOutputs();
    writeNotify();
}

void OrbistoLv2Plugin::readControlEvents(uint32_t frames, uint32_t* done) {
    LV2_ATOM_SEQUENCE_FOREACH(control_, event) {
        // Events are in time order; one out of order or past the block is
        // taken where the block has got to.
        const int64_t time = event->time.frames;
        const uint32_t frame = static_cast<uint32_t>(
            std::min<int64_t>(std::max<int64_t>(time, *done), frames));
        const LV2_Atom& body = event->body;
        if (body.type == urids_.midiEvent) {
            addMidi(frame, static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&body)), body.size);
        } else if ((body.type == urids_.atomObject || body.type == urids_.atomBlank) &&
                   body.size >= sizeof(LV2_Atom_Object_Body)) {
            readObject(reinterpret_cast<const LV2_Atom_Object*>(&body), frame, done);
        }
    }
}

void OrbistoLv2Plugin::readObject(const LV2_Atom_Object* object, uint32_t frame, uint32_t* done) {
    const Urids& u = urids_;
    const LV2_URID type = object->body.otype;
    const auto number = [&u](const LV2_Atom* atom, double* out) {
        return readNumber(atom, u, out);
    };
    if (type == u.timePosition) {
        // The blocks before the new position run on the old one.
        if (frame > *done) {
            processSpan(*done, frame, false);
            *done = frame;
        }
        const LV2_Atom *beat = nullptr, *bar = nullptr, *barBeat = nullptr, *beatsPerBar = nullptr,
                       *beatUnit = nullptr, *bpm = nullptr, *speed = nullptr;
        lv2_atom_object_get(object, u.timeBeat, &beat, u.timeBar, &bar, u.timeBarBeat, &barBeat,
                            u.timeBeatsPerBar, &beatsPerBar, u.timeBeatUnit, &beatUnit,
                            u.timeBeatsPerMinute, &bpm, u.timeSpeed, &speed, 0);
        PositionUpdate p;
        p.hasBeat = number(beat, &p.beat);
        p.hasBar = number(bar, &p.bar);
        p.hasBarBeat = number(barBeat, &p.barBeat);
        p.hasBeatsPerBar = number(beatsPerBar, &p.beatsPerBar);
        p.hasBeatUnit = number(beatUnit, &p.beatUnit);
        p.hasTempo = number(bpm, &p.beatsPerMinute);
        p.hasSpeed = number(speed, &p.speed);
        transport_.update(p);
    } else if (type == u.startLearn) {
        const LV2_Atom* parameter = nullptr;
        lv2_atom_object_get(object, u.parameter, &parameter, 0);
        double index = -1.0;
        if (number(parameter, &index) && index >= 0.0 && index < kNumParameters) {
            const int32_t learn = static_cast<int32_t>(index);
            if (!schedule_ ||
                schedule_->schedule_work(schedule_->handle, sizeof learn, &learn) != LV2_WORKER_SUCCESS)
                orbisto_->startMidiLearn(learn);
        }
    } else if (type == u.resetCounter) {
        orbisto_->resetTrigCounter();
    } else if (type == u.stateRequest) {
        reportMask_ = kAllParameters;
    }
}

LV2_Worker_Status OrbistoLv2Plugin::work(uint32_t size, const void* data) {
    int32_t index = -1;
    if (size != sizeof index || !data) return LV2_WORKER_ERR_UNKNOWN;
    std::memcpy(&index, data, sizeof index);
    if (index < 0 || index >= kNumParameters) return LV2_WORKER_ERR_UNKNOWN;
    orbisto_->startMidiLearn(index);
    return LV2_WORKER_SUCCESS;
}

const LV2_Worker_Interface* OrbistoLv2Plugin::workerInterface() {
    static const LV2_Worker_Interface interface = {
        [](LV2_Handle handle, LV2_Worker_Respond_Function, LV2_Worker_Respond_Handle,
           uint32_t size, const void* data) {
            return static_cast<OrbistoLv2Plugin*>(handle)->work(size, data);
        },
        [](LV2_Handle, uint32_t, const void*) { return LV2_WORKER_SUCCESS; },
        nullptr};
    return &interface;
}

void OrbistoLv2Plugin::addMidi(uint32_t frame, const uint8_t* bytes, uint32_t size) {
    if (size == 0 || !(bytes[0] & 0x80)) return;
    if (pendingCount_ == kMaxEvents) deliverMidi(frame, frame, true);  // a flood: hand over what we have
    PendingMidi& m = pending_[pendingCount_++];
    m.frame = frame;
    m.bytes[0] = bytes[0];
    m.bytes[1] = size > 1 ? bytes[1] : 0;
    m.bytes[2] = size > 2 ? bytes[2] : 0;
}

// The effect takes MIDI before the block it falls into, as from a VST 2.4
// host; offsets count from the block's start.
void OrbistoLv2Plugin::deliverMidi(uint32_t from, uint32_t before, bool all) {
    auto* list = reinterpret_cast<VstEvents*>(eventList_);
    int32_t count = 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < pendingCount_; ++i) {
        const PendingMidi& m = pending_[i];
        if (!all && m.frame >= before) {
            pending_[kept++] = m;
            continue;
        }
        VstMidiEvent& e = midiEvents_[count];
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = static_cast<int32_t>(m.frame > from ? m.frame - from : 0);
        e.midiData[0] = static_cast<char>(m.bytes[0]);
        e.midiData[1] = static_cast<char>(m.bytes[1]);
        e.midiData[2] = static_cast<char>(m.bytes[2]);
        list->events[count++] = reinterpret_cast<VstEvent*>(&e);
    }
    pendingCount_ = kept;
    if (count == 0) return;
    list->numEvents = count;
    effect_->dispatcher(effect_, effProcessEvents, 0, 0, list, 0.0f);
    noticeEffectChanges();
}

void OrbistoLv2Plugin::processSpan(uint32_t from, uint32_t to, bool last) {
    deliverMidi(from, to, last);
    if (to > from) {
        processAudio(from, to - from);
        transport_.advance(to - from);
    }
}

// A learned controller moves a parameter without its port: the UI hears of it
// (and may write the port so the host knows). A new Tempo Sync state takes
// Rate from the port of that mode.
void OrbistoLv2Plugin::noticeEffectChanges() {
    const bool wasSynced = applied_[kTempoSyncPort] > 0.5f;
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const float now = effect_->getParameter(effect_, i);
        if (now == applied_[i]) continue;
        applied_[i] = now;
        reportMask_ |= 1u << i;
    }
    if ((applied_[kTempoSyncPort] > 0.5f) != wasSynced) applyRate();
}

void OrbistoLv2Plugin::processAudio(uint32_t offset, uint32_t frames) {
    const float* inL = audioIn_[0];
    const float* inR = mono_ ? audioIn_[0] : audioIn_[1];  // mono: never read
    float* outL = audioOut_[0];
    float* outR = audioOut_[1];
    if (inL && inR && outL && outR) {
        float* inputs[2] = {const_cast<float*>(inL + offset), const_cast<float*>(inR + offset)};
        float* outputs[2] = {outL + offset, outR + offset};
        effect_->processReplacing(effect_, inputs, outputs, static_cast<int32_t>(frames));
        return;
    }
    // A port left unconnected: silence in, output to nowhere, in short blocks.
    for (uint32_t k = 0; k < frames; k += kScratchFrames) {
        const uint32_t n = std::min(kScratchFrames, frames - k);
        const uint32_t at = offset + k;
        float* inputs[2] = {inL ? const_cast<float*>(inL + at) : zeros_,
                            inR ? const_cast<float*>(inR + at) : zeros_};
        float* outputs[2] = {outL ? outL + at : sink_[0], outR ? outR + at : sink_[1]};
        effect_->processReplacing(effect_, inputs, outputs, static_cast<int32_t>(n));
    }
}

void OrbistoLv2Plugin::writeOutputs() {
    float display[9];
    orbisto_->getDisplayState(&display[0], &display[1], &display[2], &display[3], &display[4],
                              &display[5], &display[6], &display[7], &display[8]);
    for (uint32_t i = 0; i < 9; ++i)
        if (float* out = outputs_[kInputLevelLPort - kFirstOutputPort + i]) *out = display[i];
    const auto put = [this](uint32_t port, float value) {
        if (float* out = outputs_[port - kFirstOutputPort]) *out = value;
    };
    put(kTrigCounterPort, static_cast<float>(orbisto_->getTrigCounter()));
    put(kTrigTotalPort, static_cast<float>(orbisto_->getTrigCount()));
    put(kLearnPort, orbisto_->getLearnState() != 0
                        ? static_cast<float>(orbisto_->getLearnParameter())
                        : -1.0f);
}

void OrbistoLv2Plugin::writeNotify() {
    if (!notify_ || !urids_.mapped) {
        reportMask_ = 0;  // nobody listens
        return;
    }
    const uint32_t capacity = notify_->atom.size;
    if (capacity < sizeof(LV2_Atom_Sequence)) return;
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t*>(notify_), capacity);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge_, &sequence, 0);
    const Urids& u = urids_;
    const bool synced = applied_[kTempoSyncPort] > 0.5f;
    for (int32_t i = 0; i < kNumParameters && reportMask_; ++i) {
        if (!(reportMask_ & (1u << i))) continue;
        if (forge_.offset + kReportBytes > forge_.size) break;  // the rest next time
        reportMask_ &= ~(1u << i);
        const uint32_t port = portOfParameter(i, synced);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge_, 0);
        lv2_atom_forge_object(&forge_, &object, 0, u.parameterChange);
        lv2_atom_forge_key(&forge_, u.parameter);
        lv2_atom_forge_int(&forge_, i);
        lv2_atom_forge_key(&forge_, u.normalized);
        lv2_atom_forge_float(&forge_, applied_[i]);
        lv2_atom_forge_key(&forge_, u.port);
        lv2_atom_forge_int(&forge_, static_cast<int32_t>(port));
        lv2_atom_forge_key(&forge_, u.value);
        lv2_atom_forge_float(&forge_, map_.valueFor(port, applied_[i]));
        lv2_atom_forge_pop(&forge_, &object);
    }
    lv2_atom_forge_pop(&forge_, &sequence);
}

}  // namespace orbisto_lv2
