// How views reach their effect's parameter texts: through the frame's editor.
#pragma once

#include <cstdint>
#include <string>

class CView;

// The effect's display text (and, when `label` is given, its unit label) of
// parameter `index`, for a view on an open editor's frame. False, with the
// strings untouched, when the view has no frame, editor or effect.
bool readParameterTexts(const CView& view, int32_t index, std::string* display,
                        std::string* label = nullptr);
