// CKRNumerical: formats, fixed-size texts and the drag rule of the family.
#include "widgets/ckr_numerical.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "widgets/cfontrast_resource.h"

namespace {
// Copies `s` into `out` of `size` bytes, cut to size - 1 characters.
void copyCut(char* out, size_t size, const char* s) {
    const size_t n = s ? strnlen(s, size - 1) : 0;
    if (n) std::memcpy(out, s, n);
    out[n] = 0;
}

bool isFlag(char c) { return c && std::strchr("-+ #0", c); }

// Skips at most two digits: wider fields cannot show in the text anyway.
bool skipNumber(const char*& p) {
    int n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        ++p;
        if (++n > 2) return false;
    }
    return true;
}

// 'd' when `f` prints one int, 'f' when it prints one double, 0 for anything
// else (no conversion, two, or one that would read another type).
char numberConversion(const char* f) {
    char kind = 0;
    for (const char* p = f; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        if (kind) return 0;
        while (isFlag(*p)) ++p;
        if (!skipNumber(p)) return 0;
        if (*p == '.') {
            ++p;
            if (!skipNumber(p)) return 0;
        }
        if (*p == 'd' || *p == 'i') kind = 'd';
        else if (*p && std::strchr("fFeEgG", *p)) kind = 'f';
        else return 0;
    }
    return kind;
}

// Truncated towards zero, limited to the int range (NaN gives 0).
int toInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace

CKRNumerical::CKRNumerical(const CRect& size, CControlListener* listener, int32_t tag,
                           CFontrastResource* textFont, int32_t digitCount,
                           int32_t decimalCount, const char* suffixText, int32_t align,
                           bool pad)
    : CControl(size, listener, tag),
      font(textFont),
      alignment(align),
      digits(digitCount),
      decimals(decimalCount),
      zeroPad(pad) {
    if (font) font->remember();
    // The text sits on the bottom edge.
    textOrigin.x = (alignment == 0 || alignment == 1) ? size.left : alignment == 2 ? size.right : 0;
    textOrigin.y = size.bottom - (font ? font->getMaxHeight() : 0);
    if (decimals > 0) digits += 1;
    buildFormat();
    copyCut(suffix, sizeof suffix, suffixText);
}

CKRNumerical::CKRNumerical(const CKRNumerical& other)
    : CControl(other),
      font(other.font),
      textOrigin(other.textOrigin),
      alignment(other.alignment),
      dragButtons(other.dragButtons),
      lastPoint(other.lastPoint),
      digits(other.digits),
      decimals(other.decimals),
      zeroPad(other.zeroPad),
      sensitivity(other.sensitivity),
      dragScale(other.dragScale),
      drawValue(other.drawValue) {
    if (font) font->remember();
    std::memcpy(text, other.text, sizeof text);
    std::memcpy(suffix, other.suffix, sizeof suffix);
    editing = 0;
    buildFormat();
}

CKRNumerical::~CKRNumerical() {
    if (font) font->forget();
}

void CKRNumerical::setSuffix(const char* s) {
    copyCut(suffix, sizeof suffix, s);
    setDirty(true);
}

void CKRNumerical::setFormat(const char* s) {
    char candidate[kFormatSize];
    copyCut(candidate, sizeof candidate, s);
    // The format goes to printf with the value: only one number conversion is safe.
    if (!numberConversion(candidate)) return;
    std::memcpy(format, candidate, sizeof format);
    setDirty(true);
}

void CKRNumerical::setText(const char* s) {
    copyCut(text, sizeof text, s);
    setDirty(true);
}

void CKRNumerical::buildFormat() {
    // Widths beyond the text's 49 characters could not show; keeping both
    // numbers to two digits keeps the longest format ("%-049.49f") in 9 characters.
    auto limit = [](int32_t v) { return v < 0 ? 0 : v > 49 ? 49 : v; };
    char built[32];
    if (decimals > 0)
        std::snprintf(built, sizeof built, "%%%s%s%d.%df", alignment == 0 ? "-" : "",
                      zeroPad ? "0" : "", limit(digits), limit(decimals));
    else
        std::snprintf(built, sizeof built, "%%%s%s%dd", alignment == 0 ? "-" : "",
                      zeroPad ? "0" : "", limit(digits));
    copyCut(format, sizeof format, built);
}

float CKRNumerical::dragDelta(CPoint from, CPoint to) const {
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    // Up and right raise the value; vertical wins ties.
    const int32_t d = std::abs(dx) > std::abs(dy) ? dx : -dy;
    return static_cast<float>(d) * dragScale;
}

void CKRNumerical::formatValue() {
    switch (numberConversion(format)) {
        case 'd': std::snprintf(text, sizeof text, format, toInt(value)); break;
        case 'f': std::snprintf(text, sizeof text, format, static_cast<double>(value)); break;
        default: text[0] = 0; break;
    }
    const size_t used = std::strlen(text);
    copyCut(text + used, sizeof text - used, suffix);
}

void CKRNumerical::draw(CDrawContext* context) {
    if (drawValue) formatValue();
    if (font) font->drawString(context, textOrigin, text, alignment);
    setDirty(false);
}

void CKRNumerical::startDrag(const CPoint& where, int32_t buttons) {
    dragButtons = buttons;
    lastPoint = where;
    dragStartValue = value;
}

CMouseEventResult CKRNumerical::onMouseDown(CPoint& where, const int32_t& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    beginEdit();
    startDrag(where, buttons);
    dragScale = (vmax - vmin) * sensitivity;
    // Grabbed on the decimals (or past the number): ten times finer.
    const int32_t charIndex = font ? font->getCharIndexAt(where.x - size.left, text) : 0;
    if (charIndex >= digits - decimals - (decimals > 0 ? 1 : 0)) dragScale *= 0.1f;
    return trackMove(where, buttons);
}

CMouseEventResult CKRNumerical::trackMove(const CPoint& where, int32_t buttons) {
    if (!(buttons & kLButton) || !isEditing()) return kMouseEventHandled;
    if (buttons != dragButtons) startDrag(where, buttons);
    const float candidate = dragStartValue + moveDelta(lastPoint, where);
    // Not far enough for a change yet: keep measuring from the same point.
    if (candidate == value) return kMouseEventHandled;
    value = candidate;
    bounceValue();
    lastPoint = where;
    if (value != dragStartValue) {
        dragStartValue = value;
        if (listener) listener->valueChanged(this);
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CKRNumerical::onMouseMoved(CPoint& where, const int32_t& buttons) {
    return trackMove(where, buttons);
}

CMouseEventResult CKRNumerical::onMouseUp(CPoint&, const int32_t&) {
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

bool CKRNumerical::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKRNumerical") == 0) || CControl::isTypeOf(name);
}
