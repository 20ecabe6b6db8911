// CKRTextDisplay: aligns by the recorded length and draws with the shared font.
#include "widgets/ckr_text_display.h"

#include <algorithm>
#include <cstring>

#include "widgets/cfontrast_resource.h"

// The font's opacity is set on the shared font, so it also applies to anything else drawing with
// it. `alpha` is recorded only below 255.
CKRTextDisplay::CKRTextDisplay(const CRect& size, CFontrastResource* textFont, const char* s,
                               int16_t align, uint8_t alphaValue)
    : CCharacterDisplay(size) {
    font = textFont;
    if (font) {
        font->remember();
        font->setAlpha(alphaValue);
    }
    alignment = align;
    setText(s);
    setTransparency(alphaValue < 255);
    if (alphaValue < 255) alpha = alphaValue;
    if (font) font->setAlpha(alphaValue);
}

CKRTextDisplay::~CKRTextDisplay() {
    if (font) font->forget();
}

// Given 255, transparency goes off but `alpha` keeps its last value below 255.
void CKRTextDisplay::setAlpha(uint8_t value) {
    setTransparency(value != 255);
    if (value != 255) alpha = value;
    if (font) font->setAlpha(value);
}

// Marked clean before the font check, so a display without a font is clean too.
void CKRTextDisplay::draw(CDrawContext* context) {
    setDirty(false);
    if (!font) return;
    const size_t n = std::min<size_t>(length, text.size());
    int16_t w = 0;
    // The width sums advance minus bearing over the first `length` characters, or fewer if the
    // text is shorter.
    for (size_t i = 0; i < n; ++i) {
        const FontrastGlyph g = font->getGlyph(text[i]);
        w = static_cast<int16_t>(w + (g.advance - g.bearing));
    }
    CCoord x = size.left;
    // Example: left 10, right 110, width 40 gives x = 60 - 20 = 40 when centred and 110 - 40 = 70
    // when right aligned; the string is then drawn left aligned from x.
    if (alignment == 1) x = (size.left + size.right) / 2 - w / 2;
    else if (alignment == 2) x = size.right - w;
    font->drawString(context, CPoint(x, size.top), text, 0);
}

bool CKRTextDisplay::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKRTextDisplay") == 0) || CCharacterDisplay::isTypeOf(name);
}
