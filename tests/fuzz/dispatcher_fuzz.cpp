// The dispatcher on any sequence of opcodes with any integer, float and text
// arguments, as a careless or hostile host might send them, with blocks of
// audio and parameter changes in between. Opcodes whose pointer arguments
// must be records get valid records; everything else gets a text buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/fuzz_effect.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Room for anything a text getter may write, with the fuzzer's text in front.
struct TextBuffer {
    char bytes[512];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    AEffect* effect = fuzz::makeEffect();
    fuzz::Audio audio;
    VstEvents noEvents{};
    for (int call = 0; call < 48 && !in.empty(); ++call) {
        const uint8_t choice = in.take<uint8_t>();
        if (choice >= 240) {
            // Host automation and a block, between requests.
            effect->setParameter(effect, in.take<int8_t>(), in.take<float>());
            effect->getParameter(effect, in.take<int8_t>());
            audio.run(effect, in.take<uint8_t>(), 0.5f);
            continue;
        }
        const int32_t opcode = choice % 80;
        const int32_t index = in.take<int32_t>();
        intptr_t value = in.take<int64_t>();
        const float opt = in.take<float>();
        TextBuffer text{};
        const std::string given = in.text(sizeof text.bytes - 1);
        std::memcpy(text.bytes, given.data(), given.size());
        void* ptr = in.take<uint8_t>() < 16 ? nullptr : text.bytes;
        void* slots[2] = {nullptr, nullptr};
        switch (opcode) {
            case effClose: continue;  // at the end only
            case effEditOpen: ptr = nullptr; break;  // a parent window, not a buffer
            case effProcessEvents: ptr = &noEvents; break;
            case effEditGetRect:
            case effGetChunk: ptr = &slots[0]; break;
            case effGetSpeakerArrangement:
            case effSetSpeakerArrangement:
                value = reinterpret_cast<intptr_t>(&slots[0]);
                ptr = &slots[1];
                break;
            case effSetChunk: value = static_cast<intptr_t>(given.size()); break;
            default: break;
        }
        effect->dispatcher(effect, opcode, index, value, ptr, opt);
        if (opcode == effSetSampleRate || opcode == effSetBlockSize || opcode == effMainsChanged)
            audio.run(effect, 64, 0.5f);
    }
    audio.run(effect, fuzz::Audio::kFrames, 0.5f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
