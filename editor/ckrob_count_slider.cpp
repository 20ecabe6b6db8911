// CKROBCountSlider: a plain left-anchored slider whose two pictures share one opacity.
#include "editor/ckrob_count_slider.h"

#include <cstring>

#include "widgets/ckr_bitmap.h"

CKROBCountSlider::CKROBCountSlider(const CRect& size, CControlListener* listener, int32_t tag,
                                   int32_t minPos, int32_t maxPos, CBitmap* handle,
                                   CBitmap* background)
    : CHorizontalSlider(size, listener, tag, minPos, maxPos, handle, background, CPoint(0, 0),
                        kLeft) {}

bool CKROBCountSlider::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKROBCountSlider") == 0) || CSlider::isTypeOf(name);
}

void CKROBCountSlider::setAlpha(uint8_t alpha) {
    // Only alpha bitmaps carry an opacity; a plain one keeps drawing opaque.
    if (auto* handle = dynamic_cast<CKRBitmap*>(pHandle)) handle->setAlpha(alpha);
    if (auto* track = dynamic_cast<CKRBitmap*>(pBackground)) track->setAlpha(alpha);
    invalid();
}

uint8_t CKROBCountSlider::getAlpha() const {
    const auto* handle = dynamic_cast<const CKRBitmap*>(pHandle);
    return handle ? handle->getAlpha() : 255;
}
