// CControl: value range, edit gestures and default-value reset.
#include "gui/ccontrol.h"

#include <cstring>

#include "gui/cframe.h"

CControl::CControl(const CRect& size, CControlListener* listener, int32_t tag,
                   CBitmap* background)
    : CView(size), listener(listener), tag(tag) {
    if (background) setBackground(background);
}

void CControl::beginEdit() {
    // editing counts nested gestures. The listener hears before the frame passes the tag to the
    // editor; endEdit reverses this order.
    ++editing;
    if (listener) listener->controlBeginEdit(this);
    if (pParentFrame) pParentFrame->beginEdit(tag);
}

void CControl::endEdit() {
    // An endEdit without a matching beginEdit leaves the count at zero but still notifies the
    // frame and listener.
    if (editing > 0) --editing;
    if (pParentFrame) pParentFrame->endEdit(tag);
    if (listener) listener->controlEndEdit(this);
}

void CControl::bounceValue() {
    if (value > vmax) value = vmax;
    else if (value < vmin) value = vmin;
}

float CControl::getValueNormalized() const {
    const float range = vmax - vmin;
    // A zero range returns 0 rather than dividing by zero.
    if (!(range != 0.0f)) return 0.0f;
    // For example, min 20, max 100 and value 60 give (60-20)/80 = 0.5.
    const float n = (value - vmin) / range;
    if (!(n > 0.0f)) return 0.0f;  // also NaN
    return n < 1.0f ? n : 1.0f;
}

void CControl::setValueNormalized(float normalized) {
    // NaN fails the comparison, so it also becomes 0.
    if (!(normalized > 0.0f)) normalized = 0.0f;
    if (normalized > 1.0f) normalized = 1.0f;
    setValue(vmin + normalized * (vmax - vmin));
}

bool CControl::checkDefaultValue(int32_t buttons) {
    // Only Ctrl with the left button and nothing else matches; any extra modifier or button fails.
    if (buttons != (kControl | kLButton)) return false;
    beginEdit();
    value = defaultValue;
    bounceValue();
    // valueChanged is sent only when the value differs from the one last drawn or the view is
    // marked dirty.
    if (isDirty() && listener) listener->valueChanged(this);
    endEdit();
    return true;
}

bool CControl::checkModifierClick(int32_t buttons) {
    if (!listener || !(buttons & (kShift | kControl | kAlt | kApple))) return false;
    return listener->controlModifierClicked(this, buttons) != 0;
}

bool CControl::isDirty() const { return oldValue != value || CView::isDirty(); }

void CControl::setDirty(bool state) {
    CView::setDirty(state);
    // Marking dirty sets oldValue to a number the value is not (-1, or 0 when the value is -1).
    // isDirty then stays true until setDirty(false) records the value.
    if (state) oldValue = (value != -1.0f) ? -1.0f : 0.0f;
    else oldValue = value;
}

bool CControl::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CControl") == 0) || CView::isTypeOf(name);
}

bool CControl::settleValue(float before) {
    bounceValue();
    // The comparison is made after clamping, so a step that pushes against a limit reports
    // nothing.
    if (value == before) return false;
    if (listener) listener->valueChanged(this);
    invalid();
    return true;
}

void CControl::stepByWheel(float step) {
    const float before = value;
    value += step;
    bounceValue();
    if (value == before) return;
    // Unlike settleValue, this wraps the notification in its own begin and end edit, since a wheel
    // step has no surrounding gesture.
    beginEdit();
    if (listener) listener->valueChanged(this);
    endEdit();
    invalid();
}
