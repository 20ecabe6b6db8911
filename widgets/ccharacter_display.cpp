// CCharacterDisplay: text storage with its recorded length.
#include "widgets/ccharacter_display.h"

#include <cstring>

void CCharacterDisplay::setText(const std::string& s) {
    // Only a changed text marks the view dirty, but the length is recorded every time.
    if (s != text) {
        text = s;
        setDirty(true);
    }
    // Clamped to 65535; setTextAt and clear leave it alone, so it can differ from the text's size.
    length = static_cast<uint16_t>(s.size() > 0xFFFF ? 0xFFFF : s.size());
}

void CCharacterDisplay::setTextAt(const std::string& s, int16_t pos) {
    if (pos < 0) return;
    const size_t at = static_cast<size_t>(pos);
    // Past the end the gap fills with spaces.
    if (at > text.size()) text.resize(at, ' ');
    // Overwrites s.size() characters and extends the text past its end when needed.
    text.replace(at, s.size(), s);
    setDirty(true);
}

void CCharacterDisplay::clear() {
    text.clear();
    setDirty(true);
}

void CCharacterDisplay::setAlignment(int16_t value) {
    if (value == alignment) return;
    alignment = value;
    setDirty(true);
}

bool CCharacterDisplay::isTypeOf(const char* name) const {
    // Matches its own name or any name its base answers to.
    return (name && std::strcmp(name, "CCharacterDisplay") == 0) || CView::isTypeOf(name);
}
