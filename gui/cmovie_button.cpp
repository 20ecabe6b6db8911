// CMovieButton: press-and-hold toggling with the pointer inside the button.
#include "gui/cmovie_button.h"

#include <cstring>

#include "gui/cbitmap.h"

CMovieButton::CMovieButton(const CRect& size, CControlListener* listener, int32_t tag,
                           CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset) {
    // Each image in the strip is as tall as the button. draw shifts down by this height to show
    // the lower, "on" image.
    heightOfOneImage = size.height();
    // The value is treated as 0 (off) or 1 (on).
    setMax(1.0f);
}

void CMovieButton::draw(CDrawContext* context) {
    bounceValue();
    // Only a value exactly at the maximum selects the lower image. Any other value shows the upper
    // one.
    const CPoint where(offset.x, value == getMax() ? offset.y + heightOfOneImage : offset.y);
    if (pBackground) {
        if (transparencyEnabled) pBackground->drawTransparent(context, size, where);
        else pBackground->draw(context, size, where);
    }
    buttonState = value;
    setDirty(false);
}

CMouseEventResult CMovieButton::onMouseDown(CPoint& where, const int32_t& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    entryState = value;
    beginEdit();
    // Running the move handler toggles the button as soon as it is pressed.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CMovieButton::onMouseMoved(CPoint& where, const int32_t& buttons) {
    if (!(buttons & kLButton) || !isEditing()) return kMouseEventHandled;
    // Inside the button the state is the opposite of the state at press time, and outside it
    // reverts. Starting from 0, entering gives 1 and leaving gives 0 again. The listener hears
    // only about real changes.
    const float pressed = (entryState == 0.0f) ? 1.0f : 0.0f;
    const float next = size.pointInside(where) ? pressed : entryState;
    if (next != value) {
        value = next;
        if (listener) listener->valueChanged(this);
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CMovieButton::onMouseUp(CPoint&, const int32_t&) {
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

bool CMovieButton::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CMovieButton") == 0) || CControl::isTypeOf(name);
}
