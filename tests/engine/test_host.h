// A minimal in-process host for white-box tests of the effect object.
#pragma once

#include "host/vst_abi.h"

struct TestHost {
    bool timeInfoAvailable = true;
    VstTimeInfo timeInfo{};
    bool secondInputConnected = true;

    TestHost() {
        timeInfo.sampleRate = 44100.0;
        timeInfo.tempo = 120.0;
        timeInfo.flags = kVstPpqPosValid | kVstTempoValid;
    }
};

// The host every white-box effect talks to; tests set it up before use and
// leave it unchanged while another thread processes.
extern TestHost testHost;
intptr_t testHostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                          void* ptr, float opt);
