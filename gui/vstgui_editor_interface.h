// VSTGUIEditorInterface: what a frame and its controls call on the editor.
#pragma once

#include <cstdint>

class VSTGUIEditorInterface {
public:
    virtual void doIdleStuff() {}
    virtual int32_t getKnobMode() const { return 0; }
    virtual void beginEdit(int32_t /*index*/) {}
    virtual void endEdit(int32_t /*index*/) {}
    virtual ~VSTGUIEditorInterface() = default;
};
