// CKRVKnob: quantised values, active gating and the pie drawing.
#include "widgets/ckr_vknob.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

#include "gui/cbitmap.h"
#include "gui/cdraw_context.h"

// The knob starts active, so its drawing colours start as the active pair.
CKRVKnob::CKRVKnob(const CRect& size, CControlListener* listener, int32_t tag,
                   CColor activeFrame, CColor activeFill, CColor inactiveFrame,
                   CColor inactiveFill, CBitmap* background)
    : CKnob(size, listener, tag, background, nullptr, CPoint(0, 0)),
      activeFrameColour(activeFrame),
      activeFillColour(activeFill),
      inactiveFrameColour(inactiveFrame),
      inactiveFillColour(inactiveFill),
      frameColour(activeFrame),
      fillColour(activeFill) {}

// Repeating the current state returns early, so no redraw is asked for.
void CKRVKnob::setActive(bool state) {
    if (state == active) return;
    active = state;
    frameColour = active ? activeFrameColour : inactiveFrameColour;
    fillColour = active ? activeFillColour : inactiveFillColour;
    setDirty(true);
}

int32_t CKRVKnob::setNumSteps(uint32_t n) {
    // `steps` counts the gaps between reachable values: n = 5 gives 4 (0, 0.25, 0.5, 0.75, 1). n =
    // 1 gives 0 and n = 0 gives -1, and both leave quantise continuous.
    steps = n > 0x7FFFFFFFu ? 0x7FFFFFFE : static_cast<int32_t>(n) - 1;
    return steps;
}

void CKRVKnob::setLineWidth(int32_t width, bool redraw) {
    lineWidth = width;
    if (redraw) setDirty(true);
}

// Snaps to multiples of 1/steps of the raw value. Example with 4 steps: 0.6 gives floor(2.9) = 2,
// so 0.5; 0.625 gives floor(3.0) = 3, so 0.75.
float CKRVKnob::quantise(float v) const {
    if (steps < 1) return v;
    // To the nearest step, halves going up.
    return std::floor(static_cast<float>(steps) * v + 0.5f) / static_cast<float>(steps);
}

void CKRVKnob::bounceValue() {
    // The value is clamped first, then snapped to the grid.
    if (value > vmax) value = vmax;
    else if (value < vmin) value = vmin;
    if (steps >= 1) value = quantise(value);
}

CMouseEventResult CKRVKnob::onMouseDown(CPoint& where, const int32_t& buttons) {
    // No press reaches CKnob, so no drag starts.
    if (!active) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    return CKnob::onMouseDown(where, buttons);
}

void CKRVKnob::draw(CDrawContext* context) {
    if (pBackground) pBackground->draw(context, size, offset);
    // The fill and frame colours, draw mode and clip are saved here and restored at the end.
    const CColor savedFill = context->getFillColor();
    const CColor savedFrame = context->getFrameColor();
    const CDrawMode savedMode = context->getDrawMode();
    CRect savedClip;
    context->getClipRect(savedClip);
    context->setDrawMode(kAntialias);
    context->setFillColor(fillColour);
    // The outline straddles the rectangle's edge; let its outer half show
    // where the clip already given allows.
    CRect clip = size;
    // A negative inset grows the clip by the line width on every side, and bound keeps it inside
    // the clip already given.
    clip.inset(-lineWidth, -lineWidth);
    clip.bound(savedClip);
    context->setClipRect(clip);

    // An empty rectangle would make cairo scale by zero, leaving a non-invertible matrix.
    if (!size.isEmpty()) {
        cairo_t* cr = context->getCairo();
        const CPoint origin = context->getOffset();
        const double toRad = M_PI / 180.0;
        // Normalised 0 gives a 6 degree sliver and 1 gives 276 degrees. Example: 0.5 sweeps 141
        // degrees, from 129 to 270, which points straight up.
        const double sweep = getValueNormalized() * kSweepDegrees + kMinimumSweepDegrees;
        cairo_save(cr);
        // Cairo draws without the context's offset, so it is added to the centre here.
        cairo_translate(cr, size.left + origin.x + size.width() / 2.0,
                        size.top + origin.y + size.height() / 2.0);
        // Scaling to a unit circle turns the arc into an ellipse on rectangles that are not
        // square.
        cairo_scale(cr, size.width() / 2.0, size.height() / 2.0);
        cairo_move_to(cr, 0, 0);
        // Screen y grows downwards, so cairo's angles already run clockwise.
        cairo_arc(cr, 0, 0, 1, kStartDegrees * toRad, (kStartDegrees + sweep) * toRad);
        cairo_close_path(cr);
        // The path outlives the restore in device space, so only the fill runs under the restored,
        // unscaled transform.
        cairo_restore(cr);
        cairo_set_source_rgba(cr, fillColour.red / 255.0, fillColour.green / 255.0,
                              fillColour.blue / 255.0, fillColour.alpha / 255.0);
        cairo_fill(cr);
    }

    const CCoord savedWidth = context->getLineWidth();
    context->setFrameColor(frameColour);
    context->setLineWidth(lineWidth);
    // The outline is stroked after the pie, on top of its edge.
    context->drawEllipse(size, kDrawStroked);
    context->setLineWidth(savedWidth);

    context->setClipRect(savedClip);
    context->setFillColor(savedFill);
    context->setFrameColor(savedFrame);
    context->setDrawMode(savedMode);
    setDirty(false);
}

bool CKRVKnob::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKRVKnob") == 0) || CKnob::isTypeOf(name);
}
