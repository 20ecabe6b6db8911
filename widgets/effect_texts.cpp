// readParameterTexts: the frame's editor answers with its effect's texts.
#include "widgets/effect_texts.h"

#include "gui/cframe.h"
#include "widgets/aeff_gui_editor.h"

namespace {
// Effects write up to 8 characters by the letter of the interface, often more;
// hosts hand out generous buffers, and so do we.
constexpr size_t kTextBuffer = 256;

std::string readText(AEffGUIEditor* editor, int32_t index,
                     void (AEffGUIEditor::*getter)(int32_t, char*)) {
    char text[kTextBuffer] = {};
    (editor->*getter)(index, text);
    text[kTextBuffer - 1] = 0;
    return text;
}
}  // namespace

bool readParameterTexts(const CView& view, int32_t index, std::string* display,
                        std::string* label) {
    // The editor knows where its texts come from: a VST effect, or whatever
    // feeds a user interface in another plug-in format.
    const CFrame* frame = view.getFrame();
    auto* editor = frame ? dynamic_cast<AEffGUIEditor*>(frame->getEditor()) : nullptr;
    if (!editor) return false;
    if (display) *display = readText(editor, index, &AEffGUIEditor::getParameterDisplay);
    if (label) *label = readText(editor, index, &AEffGUIEditor::getParameterLabel);
    return true;
}
