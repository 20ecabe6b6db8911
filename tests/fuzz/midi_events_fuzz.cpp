// The MIDI event path on any event list: any status and data bytes, events of
// other types, empty slots, learning started and forgotten in between, blocks
// of audio between lists. The effect never crashes and its output stays finite.
#include <cstdint>
#include <vector>

#include "engine/orbisto.h"
#include "tests/fuzz/fuzz_effect.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    AEffect* effect = fuzz::makeEffect();
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    // Start from a program of the fuzzer's choice, so every trigger source is reached.
    effect->dispatcher(effect, effSetProgram, 0, in.take<uint8_t>() % 23, nullptr, 0.0f);
    fuzz::Audio audio;
    std::vector<VstMidiEvent> storage(64);
    std::vector<char> block(sizeof(VstEvents) + 64 * sizeof(VstEvent*));
    auto* events = reinterpret_cast<VstEvents*>(block.data());
    VstEvent** list = events->events;  // runs on past the two entries the record declares
    for (int round = 0; round < 16 && !in.empty(); ++round) {
        const uint8_t action = in.take<uint8_t>();
        if (action < 64) {
            // Learning from the editor's side: a parameter, or a tag beyond them.
            auto* orbisto = static_cast<Orbisto*>(static_cast<AudioEffect*>(effect->object));
            orbisto->startMidiLearn(action % 20 - 1);
        }
        const int32_t count = in.take<uint8_t>() % 64;
        events->numEvents = count;
        for (int32_t i = 0; i < count; ++i) {
            VstMidiEvent& e = storage[static_cast<size_t>(i)];
            e = VstMidiEvent{};
            const uint8_t kind = in.take<uint8_t>();
            e.type = kind < 240 ? kVstMidiType : kind - 240;
            e.byteSize = sizeof(VstMidiEvent);
            e.deltaFrames = in.take<int16_t>();
            for (char& b : e.midiData) b = static_cast<char>(in.take<uint8_t>());
            list[i] = kind == 255 ? nullptr : reinterpret_cast<VstEvent*>(&e);
        }
        effect->dispatcher(effect, effProcessEvents, 0, 0, events, 0.0f);
        audio.run(effect, in.take<uint8_t>(), static_cast<float>(in.take<uint8_t>()) / 128.0f);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
