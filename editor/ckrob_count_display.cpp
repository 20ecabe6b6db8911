// CKROBCountDisplay: per-view opacity over the shared label font, and the reset click.
#include "editor/ckrob_count_display.h"

#include <cstring>

#include "widgets/cfontrast_resource.h"
#include "widgets/ckr_control_listener.h"

CKROBCountDisplay::CKROBCountDisplay(const CRect& size, CKRControlListener* listener,
                                     int32_t tag, CFontrastResource* font)
    : CKRTextDisplay(size, font, "00/00", 0, 255), listener(listener), tag(tag) {}

void CKROBCountDisplay::draw(CDrawContext* context) {
    // The shared opacity is saved so other views drawing with the same font see it unchanged.
    // Without a font there is nothing to swap.
    const uint8_t shared = font ? font->getAlpha() : 255;
    if (font) font->setAlpha(countAlpha);
    CKRTextDisplay::draw(context);
    if (font) font->setAlpha(shared);
    // setDirty(false) clears the redraw request once the display has painted itself.
    setDirty(false);
}

CMouseEventResult CKROBCountDisplay::onMouseDown(CPoint&, const int32_t& buttons) {
    // Exactly Ctrl with the left button: Ctrl+Shift belongs to MIDI learn elsewhere.
    if (buttons != (kControl | kLButton)) return kMouseEventNotHandled;
    // This reports value 0 under the display's own tag. The click is claimed even when there is no
    // listener.
    if (listener) listener->valueChanged(tag, 0.0f);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool CKROBCountDisplay::isTypeOf(const char* name) const {
    // Only its own name and "CView" match; CKRTextDisplay's names return false.
    return name && (std::strcmp(name, "CKROBCountDisplay") == 0 || std::strcmp(name, "CView") == 0);
}

CView* CKROBCountDisplay::newCopy() const {
    // The copy gets the same listener and font pointers. Text and opacity are copied separately
    // because the constructor sets neither.
    auto* copy = new CKROBCountDisplay(size, listener, tag, font);
    copy->setText(text);
    copy->countAlpha = countAlpha;
    return copy;
}

void CKROBCountDisplay::setAlpha(uint8_t alpha) {
    countAlpha = alpha;
    // invalid() requests a redraw, since the opacity takes effect only in draw.
    invalid();
}
