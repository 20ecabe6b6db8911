// How views reach their parameter texts: through the frame's editor, which
// answers them from whatever effect or ports it is fed by.
#pragma once

#include <cstdint>
#include <string>

class CView;

// The display text (and, when `label` is given, the unit label) of parameter
// `index`, for a view on an editor's frame. False, with the strings
// untouched, when the view has no frame or the frame no editor.
bool readParameterTexts(const CView& view, int32_t index, std::string* display,
                        std::string* label = nullptr);
