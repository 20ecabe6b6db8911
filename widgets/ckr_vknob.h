// CKRVKnob: a knob drawn as an anti-aliased pie inside a circle, with an
// active and an inactive colour pair and optional quantisation.
#pragma once

#include "gui/ccolor.h"
#include "gui/cknob.h"

class CKRVKnob : public CKnob {
public:
    CKRVKnob(const CRect& size, CControlListener* listener, int32_t tag, CColor activeFrame,
             CColor activeFill, CColor inactiveFrame, CColor inactiveFill,
             CBitmap* background = nullptr);
    CKRVKnob(const CKRVKnob& other) = default;

    // Inactive knobs draw in the inactive pair and swallow clicks (the wheel still works).
    virtual void setActive(bool state);
    // n reachable values (0, 1/(n-1), ..., 1); 0 or 1 makes the knob continuous.
    // Answers the number of steps between them; the current value is kept as it is.
    virtual int32_t setNumSteps(uint32_t n);
    virtual void setLineWidth(int32_t width, bool redraw);

    bool isActive() const { return active; }
    int32_t getNumSteps() const { return steps; }
    int32_t getLineWidth() const { return lineWidth; }
    CColor getFrameColour() const { return frameColour; }
    CColor getFillColour() const { return fillColour; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKRVKnob(*this); }
    void setValue(float x) override { value = quantise(x); }
    void bounceValue() override;

    // The pie starts here (degrees clockwise from three o'clock on screen) and
    // sweeps value × kSweepDegrees + kMinimumSweepDegrees.
    static constexpr double kStartDegrees = 129.0;
    static constexpr double kSweepDegrees = 270.0;
    static constexpr double kMinimumSweepDegrees = 6.0;

protected:
    float quantise(float v) const;

    CColor activeFrameColour, activeFillColour, inactiveFrameColour, inactiveFillColour;
    CColor frameColour, fillColour;
    bool active = true;
    int32_t steps = 0;
    int32_t lineWidth = 1;
};
