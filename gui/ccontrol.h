// CControl: a view holding a value in a range that reports edits to a listener.
#pragma once

#include "gui/cview.h"

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    // Non-zero when the listener consumed the modified click.
    virtual int32_t controlModifierClicked(CControl* /*control*/, int32_t /*buttons*/) {
        return 0;
    }
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
};

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int32_t tag = 0,
             CBitmap* background = nullptr);
    CControl(const CControl& other) = default;

    virtual void setValue(float val) { value = val; }
    virtual float getValue() const { return value; }
    virtual void setMin(float val) { vmin = val; }
    virtual float getMin() const { return vmin; }
    virtual void setMax(float val) { vmax = val; }
    virtual float getMax() const { return vmax; }
    virtual void setDefaultValue(float val) { defaultValue = val; }
    virtual float getDefaultValue() const { return defaultValue; }
    virtual void setOldValue(float val) { oldValue = val; }
    // The value as a fraction of min..max, limited to 0..1 (0 for an empty range),
    // and its inverse.
    float getValueNormalized() const;
    void setValueNormalized(float normalized);
    virtual float getOldValue() const { return oldValue; }
    virtual void setTag(int32_t val) { tag = val; }
    virtual int32_t getTag() const { return tag; }
    virtual void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    // A gesture: the listener and the editor (the host) hear of its start and end.
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }

    // Limits the value to min..max.
    virtual void bounceValue();
    // After a drag or wheel step from `before`: limits the value and, when it
    // moved, tells the listener and asks for a redraw. True when it moved.
    bool settleValue(float before);
    // A wheel step of `step` as a whole gesture of its own.
    void stepByWheel(float step);
    // A Ctrl+left click restores the default value as one gesture; true when it did.
    virtual bool checkDefaultValue(int32_t buttons);
    // Offers a click with Ctrl, Shift or Alt to the listener; true when it was taken.
    bool checkModifierClick(int32_t buttons);

    // A control is dirty when its value changed since it was last drawn.
    bool isDirty() const override;
    void setDirty(bool state = true) override;
    bool isTypeOf(const char* name) const override;

protected:
    CControlListener* listener;
    int32_t tag;
    float value = 0.0f;
    float vmin = 0.0f;
    float vmax = 1.0f;
    float defaultValue = 0.5f;
    float oldValue = 1.0f;
    int32_t editing = 0;
};
