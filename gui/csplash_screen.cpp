// CSplashScreen: a modal picture toggled by clicks.
#include "gui/csplash_screen.h"

#include <cstring>

#include "gui/cbitmap.h"
#include "gui/cframe.h"

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag,
                             CBitmap* background, const CRect& toDisplay, const CPoint& offset)
    : CControl(size, listener, tag, background), toDisplay(toDisplay), keepSize(size),
      offset(offset) {}

void CSplashScreen::draw(CDrawContext* context) {
    // The picture shows only while the value is at its maximum, and it is drawn into toDisplay
    // rather than into the control's small rectangle.
    if (value == vmax && pBackground) {
        if (transparencyEnabled) pBackground->drawTransparent(context, toDisplay, offset);
        else pBackground->draw(context, toDisplay, offset);
    }
    setDirty(false);
}

void CSplashScreen::show(bool state) {
    if (state) {
        // If there is no frame, or the frame refuses the modal view, nothing changes and the
        // listener is not told.
        if (!pParentFrame || !pParentFrame->setModalView(this)) return;
        value = vmax;
        // Saves the small rectangle before swapping. The mouse area grows along with the view, so
        // the next click anywhere on the picture reaches this control.
        keepSize = size;
        size = toDisplay;
        mouseableArea = toDisplay;
    } else {
        value = vmin;
        if (pParentFrame) {
            pParentFrame->setModalView(nullptr);
            // The panel beneath shows again.
            pParentFrame->invalidRect(toDisplay);
        }
        size = keepSize;
        mouseableArea = keepSize;
    }
    // The listener is told on both showing and hiding.
    if (listener) listener->valueChanged(this);
    setDirty(true);
}

CMouseEventResult CSplashScreen::onMouseDown(CPoint&, const int32_t& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // Each click flips the state, since a click while the picture shows hides it.
    show(value != vmax);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool CSplashScreen::removed(CView* parent) {
    // Removing the control while the picture shows clears the frame's modal view so it is not left
    // pointing at a detached view.
    if (value == vmax && pParentFrame) pParentFrame->setModalView(nullptr);
    return CControl::removed(parent);
}

bool CSplashScreen::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CSplashScreen") == 0) || CControl::isTypeOf(name);
}
