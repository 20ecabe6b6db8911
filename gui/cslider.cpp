// CSlider: handle placement, dragging, click-to-jump and wheel steps.
#include "gui/cslider.h"

#include <cstring>

#include "gui/cbitmap.h"

CSlider::CSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t minPosAbs,
                 int32_t maxPosAbs, CBitmap* handle, CBitmap* background, const CPoint& offset,
                 int32_t style)
    : CControl(size, listener, tag, background),
      pHandle(handle),
      offset(offset),
      minPos(minPosAbs - size.left),
      rangeHandle(maxPosAbs - minPosAbs),
      style(style) {
    if (pHandle) pHandle->remember();
}

CSlider::CSlider(const CSlider& other)
    : CControl(other), pHandle(other.pHandle), offset(other.offset),
      offsetHandle(other.offsetHandle), minPos(other.minPos), rangeHandle(other.rangeHandle),
      style(other.style), zoomFactor(other.zoomFactor) {
    if (pHandle) pHandle->remember();
}

CSlider::~CSlider() {
    if (pHandle) pHandle->forget();
}

float CSlider::handlePosition() const {
    const float n = getValueNormalized();
    // With kRight the position is mirrored, so the minimum value sits at the right end of the
    // track.
    return (style & kRight) ? 1.0f - n : n;
}

CRect CSlider::handleRect() const {
    const CCoord w = pHandle ? pHandle->getWidth() : 0;
    // Without a handle bitmap the rectangle has zero width and spans the slider's height.
    const CCoord h = pHandle ? pHandle->getHeight() : size.height();
    const CCoord left =
        size.left + minPos + static_cast<CCoord>(handlePosition() * rangeHandle + 0.5f);
    const CCoord top = size.top + offsetHandle.y;
    return CRect(left, top, left + w, top + h);
}

void CSlider::draw(CDrawContext* context) {
    if (pBackground) pBackground->draw(context, size, offset);
    if (pHandle) pHandle->draw(context, handleRect());
    setDirty(false);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const int32_t& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (checkDefaultValue(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    const CRect handle = handleRect();
    // Grabbing the handle keeps the grab point; a click on the track centres it.
    grabDelta = handle.pointInside(where) ? where.x - handle.left : handle.width() / 2;
    lastX = where.x;
    beginEdit();
    // A click on the handle leaves the value unchanged. A click on the track runs the move
    // handler, which centres the handle under the pointer.
    if (handle.pointInside(where)) return kMouseEventHandled;
    return onMouseMoved(where, buttons);
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const int32_t& buttons) {
    // A zero rangeHandle would divide by zero below.
    if (!(buttons & kLButton) || !isEditing() || rangeHandle == 0) return kMouseEventHandled;
    const float before = value;
    float n;
    if (buttons & kShift) {
        // Shift drags move relative to the previous point. Each pixel moves
        // 1/(rangeHandle·zoomFactor), which is 1/800 for a range of 80 and a zoom factor of 10.
        n = handlePosition() + (where.x - lastX) / (static_cast<float>(rangeHandle) * zoomFactor);
    } else {
        // For example, x 160 with grabDelta 5 and a track start of 110 gives 45/80 = 0.5625.
        n = static_cast<float>(where.x - grabDelta - (size.left + minPos)) / rangeHandle;
    }
    // Updating lastX on every move lets a Shift drag continue from wherever the pointer currently
    // is.
    lastX = where.x;
    n = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
    // Undoes the kRight mirroring before storing the position as the value.
    setValueNormalized((style & kRight) ? 1.0f - n : n);
    settleValue(before);
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint&, const int32_t&) {
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

bool CSlider::onWheel(const CPoint&, const float& distance, const int32_t& buttons) {
    // One wheel unit moves the value by 1/20 of the range, five times coarser than a knob's step.
    float step = distance * (vmax - vmin) / 20.0f;
    if (buttons & kShift) step /= zoomFactor;
    stepByWheel(step);
    return true;
}

bool CSlider::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CSlider") == 0) || CControl::isTypeOf(name);
}

bool CHorizontalSlider::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CHorizontalSlider") == 0) || CSlider::isTypeOf(name);
}
