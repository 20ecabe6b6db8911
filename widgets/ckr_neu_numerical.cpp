// CKRNeuNumerical: the effect's text, digit zones and stepped dragging.
#include "widgets/ckr_neu_numerical.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "widgets/cfontrast_resource.h"
#include "widgets/effect_texts.h"

CKRNeuNumerical::CKRNeuNumerical(const CRect& size, CControlListener* listener, int32_t tag,
                                 CFontrastResource* font, int32_t digits, int32_t decimals,
                                 const char* suffix, int32_t alignment, bool zeroPad)
    : CKRNumerical(size, listener, tag, font, digits, decimals, suffix, alignment, zeroPad) {
    // Rounded to whole steps, a change comes once the pointer has travelled
    // 5 pixels from where the last one came.
    dragScale = 0.1f;
}

void CKRNeuNumerical::setAlpha(uint8_t value) {
    alpha = value;
    invalid();
}

bool CKRNeuNumerical::readEffectTexts(std::string* label) {
    std::string display;
    if (!readParameterTexts(*this, tag, &display, label)) return false;
    std::snprintf(text, sizeof text, "%s", display.c_str());
    return true;
}

void CKRNeuNumerical::drawWithAlpha(CDrawContext* context, const std::string& shown) {
    if (font) {
        const uint8_t fontAlpha = font->getAlpha();
        font->setAlpha(alpha);
        font->drawString(context, textOrigin, shown, alignment);
        font->setAlpha(fontAlpha);
    }
    setDirty(false);
}

void CKRNeuNumerical::draw(CDrawContext* context) {
    readEffectTexts(nullptr);
    drawWithAlpha(context, std::string(text) + suffix);
}

float CKRNeuNumerical::moveDelta(CPoint from, CPoint to) const {
    // Halves away from zero, so 5 pixels make a step downwards as they do upwards.
    return std::round(dragDelta(from, to)) * step;
}

bool CKRNeuNumerical::takeClickGesture(int32_t buttons) {
    // Ctrl+click resets to the default as one gesture of its own.
    return checkModifierClick(buttons) || checkDefaultValue(buttons);
}

void CKRNeuNumerical::chooseStep(const CPoint& where) {
    const int32_t zones = decimals == 0 ? digits : digits - 1;
    const int32_t width = font ? font->getStringWidth(text) : 0;
    const int32_t zoneWidth = zones > 0 ? width / zones : 0;
    // Without a measurable text every press is on the first digit.
    digitIndex = zoneWidth > 0 ? (where.x - size.left) / zoneWidth : 0;
    if (digitIndex < 0) digitIndex = 0;
    const int32_t e = digits - 1 - (decimals > 0 ? 1 : 0);
    step = std::pow(10.0f, static_cast<float>(e - (digitIndex + decimals)));
}

CMouseEventResult CKRNeuNumerical::onMouseDown(CPoint& where, const int32_t& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (takeClickGesture(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    beginEdit();
    startDrag(where, buttons);
    chooseStep(where);
    return kMouseEventHandled;
}

bool CKRNeuNumerical::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKRNeuNumerical") == 0) || CKRNumerical::isTypeOf(name);
}
