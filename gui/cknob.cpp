// CKnob: drag styles, wheel steps and a handle line over the background.
#include "gui/cknob.h"

#include <cmath>
#include <cstring>

#include "gui/cbitmap.h"
#include "gui/cdraw_context.h"
#include "gui/cframe.h"

namespace {
// The default sweep starts at the lower left (225°) and turns 270° clockwise to the lower right,
// which leaves a 90° gap at the bottom of the knob.
constexpr float kPi = 3.14159265358979f;
constexpr float kLinearRange = 200.0f;  // pixels for the whole range
}  // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
             CBitmap* handle, const CPoint& offset)
    : CControl(size, listener, tag, background),
      pHandle(handle),
      offset(offset),
      startAngle(5.0f * kPi / 4.0f),
      rangeAngle(-3.0f * kPi / 2.0f) {
    // The knob holds its own reference on the handle bitmap, and the destructor releases it. The
    // copy constructor takes a reference too, so each copy can release its own.
    if (pHandle) pHandle->remember();
}

CKnob::CKnob(const CKnob& other) : CControl(other), pHandle(other.pHandle), offset(other.offset),
      startAngle(other.startAngle), rangeAngle(other.rangeAngle), zoomFactor(other.zoomFactor),
      colorHandle(other.colorHandle), inset(other.inset) {
    if (pHandle) pHandle->remember();
}

CKnob::~CKnob() {
    if (pHandle) pHandle->forget();
}

void CKnob::draw(CDrawContext* context) {
    if (pBackground) pBackground->draw(context, size, offset);
    // At normalized value 0.5 with the default angles, the angle is 5π/4 − 3π/4 = π/2, so the
    // handle points straight up.
    const float angle = startAngle + getValueNormalized() * rangeAngle;
    const float cx = size.left + size.width() / 2.0f;
    const float cy = size.top + size.height() / 2.0f;
    const float radius = std::min(size.width(), size.height()) / 2.0f - inset;
    // Screen y grows downward, so the sine is subtracted. For a 40×40 knob at (0,0) with inset 3,
    // the radius is 17 and value 0.5 puts the tip at (20, 3).
    const CPoint tip(static_cast<CCoord>(std::lround(cx + std::cos(angle) * radius)),
                     static_cast<CCoord>(std::lround(cy - std::sin(angle) * radius)));
    if (pHandle) {
        // Centres the handle bitmap on the tip point.
        const CRect r(tip.x - pHandle->getWidth() / 2, tip.y - pHandle->getHeight() / 2,
                      tip.x - pHandle->getWidth() / 2 + pHandle->getWidth(),
                      tip.y - pHandle->getHeight() / 2 + pHandle->getHeight());
        pHandle->drawTransparent(context, r);
    } else {
        context->setFrameColor(colorHandle);
        context->setLineWidth(1);
        context->drawLine(CPoint(static_cast<CCoord>(cx), static_cast<CCoord>(cy)), tip);
    }
    setDirty(false);
}

float CKnob::angleOf(const CPoint& where) const {
    const float dx = where.x - (size.left + size.width() / 2.0f);
    // The y difference is flipped so that angles run counter-clockwise from the right, the same
    // convention draw uses.
    const float dy = (size.top + size.height() / 2.0f) - where.y;
    return std::atan2(dy, dx);
}

float CKnob::valueFromPoint(const CPoint& where) const {
    // Measure from the start angle along the sweep direction.
    float a = (angleOf(where) - startAngle) * (rangeAngle < 0 ? -1.0f : 1.0f);
    const float sweep = std::fabs(rangeAngle);
    while (a < 0) a += 2 * kPi;
    while (a >= 2 * kPi) a -= 2 * kPi;
    float n = a / sweep;
    // The dead zone below the knob snaps to the nearer end.
    if (n > 1.0f) n = (a - sweep) < (2 * kPi - a) ? 1.0f : 0.0f;
    return vmin + n * (vmax - vmin);
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const int32_t& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (checkDefaultValue(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // The frame's knob mode picks the drag style for the whole gesture. Without a frame the knob
    // drags circularly.
    dragMode = pParentFrame ? pParentFrame->getKnobMode() : kCircularMode;
    firstPoint = where;
    // Linear drags are measured from firstPoint and entryValue, and relative circular drags from
    // lastAngle.
    entryValue = value;
    lastAngle = angleOf(where);
    // For a 0..1 range this is 0.005 per pixel. With Shift held and a zoom factor of 10 it is
    // 0.0005.
    coef = (vmax - vmin) / kLinearRange;
    if (buttons & kShift) coef /= zoomFactor;
    beginEdit();
    // Circular mode jumps to the clicked angle at once by running the move handler. The other
    // modes wait for the pointer to move.
    if (dragMode == kCircularMode) return onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const int32_t& buttons) {
    // Moves after a refused or modifier click find no edit in progress and change nothing.
    if (!(buttons & kLButton) || !isEditing()) return kMouseEventHandled;
    const float before = value;
    if (dragMode == kLinearMode) {
        // Moving up and moving right both raise the value. For example, 10 pixels up plus 10 right
        // gives diff 20, which is 0.1 on a 0..1 range.
        const float diff = static_cast<float>((firstPoint.y - where.y) + (where.x - firstPoint.x));
        value = entryValue + diff * coef;
    } else if (dragMode == kRelativCircularMode) {
        float delta = angleOf(where) - lastAngle;
        // Unwraps a jump across ±π, so a move from 3 rad to −3 rad counts as about +0.28 rather
        // than −6.
        if (delta > kPi) delta -= 2 * kPi;
        if (delta < -kPi) delta += 2 * kPi;
        lastAngle = angleOf(where);
        // Dividing by the default negative rangeAngle makes a clockwise turn raise the value. A
        // quarter turn clockwise (−π/2) on a 0..1 range gives a step of 1/3.
        float step = delta / rangeAngle * (vmax - vmin);
        if (buttons & kShift) step /= zoomFactor;
        value += step;
    } else {
        value = valueFromPoint(where);
    }
    settleValue(before);
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint&, const int32_t&) {
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

bool CKnob::onWheel(const CPoint&, const float& distance, const int32_t& buttons) {
    // One wheel unit moves the value by 1/100 of the range, or 1/1000 with Shift held at the
    // default zoom factor.
    float step = distance * (vmax - vmin) / 100.0f;
    if (buttons & kShift) step /= zoomFactor;
    stepByWheel(step);
    return true;
}

bool CKnob::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKnob") == 0) || CControl::isTypeOf(name);
}
