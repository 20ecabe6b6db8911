// readParameterTexts: the frame's editor leads to the effect's text getters.
#include "widgets/effect_texts.h"

#include "gui/cframe.h"
#include "host/audio_effect.h"
#include "widgets/aeff_gui_editor.h"

namespace {
// Effects write up to 8 characters by the letter of the interface, often more;
// hosts hand out generous buffers, and so do we.
constexpr size_t kTextBuffer = 256;

std::string readText(AudioEffect* fx, int32_t index,
                     void (AudioEffect::*getter)(int32_t, char*)) {
    char text[kTextBuffer] = {};
    (fx->*getter)(index, text);
    text[kTextBuffer - 1] = 0;
    return text;
}
}  // namespace

bool readParameterTexts(const CView& view, int32_t index, std::string* display,
                        std::string* label) {
    const CFrame* frame = view.getFrame();
    auto* editor = frame ? dynamic_cast<AEffGUIEditor*>(frame->getEditor()) : nullptr;
    AudioEffect* fx = editor ? editor->getEffect() : nullptr;
    if (!fx) return false;
    if (display) *display = readText(fx, index, &AudioEffect::getParameterDisplay);
    if (label) *label = readText(fx, index, &AudioEffect::getParameterLabel);
    return true;
}
