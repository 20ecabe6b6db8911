// A tiny VST 2.4 effect for the hosts' tests: it writes what the host told it
// into its output. Left: the song position of the block (-1 without time
// info). Right: each note-on's note number at its sample, plus 0.5 throughout
// when the host reports input 2 unconnected, plus 0.25 throughout a block
// longer than the block size the host announced. Two parameters with display
// texts for the parameter look-ups: "Level" (000..100 %) and "Mode" (three
// choices, one longer than the eight characters a host reads). Its editor is
// an empty rectangle, so hosts that need one can show it.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/vst_abi.h"

namespace {

struct Probe {
    AEffect effect{};
    audioMasterCallback host = nullptr;
    bool secondInputConnected = true;
    intptr_t announcedBlock = 0;
    int32_t noteCount = 0;
    int32_t noteFrame[256] = {};
    int32_t noteNumber[256] = {};
    float values[2] = {0.5f, 0.0f};
};

const char* const kModes[] = {"soft", "hard", "very loud"};

Probe* probeOf(AEffect* e) { return static_cast<Probe*>(e->object); }

intptr_t dispatch(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float) {
    Probe* p = probeOf(e);
    switch (opcode) {
        case effClose: delete p; return 1;
        case effMainsChanged:
            // Hosts answer 0 for a connected pin.
            if (value) p->secondInputConnected = p->host(e, audioMasterPinConnected, 1, 0, nullptr, 0) == 0;
            return 0;
        case effSetBlockSize: p->announcedBlock = value; return 0;
        case effEditGetRect: {
            static ERect rect{0, 0, 40, 120};
            if (ptr) *static_cast<ERect**>(ptr) = &rect;
            return 1;
        }
        case effEditOpen:
        case effEditClose: return 1;
        case effProcessEvents: {
            const auto* events = static_cast<const VstEvents*>(ptr);
            p->noteCount = 0;
            for (int32_t i = 0; events && i < events->numEvents && p->noteCount < 256; ++i) {
                const auto* m = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
                const auto status = static_cast<unsigned char>(m->midiData[0]);
                if ((status & 0xF0) != 0x90 || m->midiData[2] == 0) continue;
                p->noteFrame[p->noteCount] = m->deltaFrames;
                p->noteNumber[p->noteCount] = m->midiData[1];
                ++p->noteCount;
            }
            return 1;
        }
        case effGetEffectName:
            std::strcpy(static_cast<char*>(ptr), "Probe");
            return 1;
        case effGetParamName:
            std::strcpy(static_cast<char*>(ptr), index == 0 ? "Level" : "Mode");
            return 0;
        case effGetParamLabel:
            std::strcpy(static_cast<char*>(ptr), index == 0 ? "%" : "");
            return 0;
        case effGetParamDisplay:
            if (index == 0)
                std::snprintf(static_cast<char*>(ptr), 9, "%03d",
                              static_cast<int>(std::lround(p->values[0] * 100.0f)));
            else
                std::snprintf(static_cast<char*>(ptr), 9, "%s",
                              kModes[static_cast<int>(p->values[1] * 2.999f)]);
            return 0;
        case effCanDo:
            return std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0 ? 1 : 0;
        case effGetVstVersion: return 2400;
        default: return 0;
    }
}

void process(AEffect* e, float** inputs, float** outputs, int32_t frames) {
    Probe* p = probeOf(e);
    const auto* info = reinterpret_cast<const VstTimeInfo*>(
        p->host(e, audioMasterGetTime, 0, kVstPpqPosValid | kVstTempoValid, nullptr, 0));
    const float position = info ? static_cast<float>(info->ppqPos) : -1.0f;
    const float mono = p->secondInputConnected ? 0.0f : 0.5f;
    const float tooLong = p->announcedBlock > 0 && frames > p->announcedBlock ? 0.25f : 0.0f;
    for (int32_t i = 0; i < frames; ++i) {
        outputs[0][i] = position;
        outputs[1][i] = mono + tooLong;
    }
    for (int32_t n = 0; n < p->noteCount; ++n)
        if (p->noteFrame[n] >= 0 && p->noteFrame[n] < frames)
            outputs[1][p->noteFrame[n]] += static_cast<float>(p->noteNumber[n]);
    p->noteCount = 0;
    (void)inputs;
}

void setParameter(AEffect* e, int32_t index, float value) {
    if (index >= 0 && index < 2) probeOf(e)->values[index] = value;
}
float getParameter(AEffect* e, int32_t index) {
    return index >= 0 && index < 2 ? probeOf(e)->values[index] : 0.0f;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0) == 0) return nullptr;
    auto* p = new Probe();
    p->host = host;
    AEffect& e = p->effect;
    e.magic = kEffectMagic;
    e.dispatcher = dispatch;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.processReplacing = process;
    e.numPrograms = 0;
    e.numParams = 2;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = effFlagsCanReplacing | effFlagsHasEditor;
    e.object = p;
    e.uniqueID = fourCharCode("Prob");
    return &e;
}
