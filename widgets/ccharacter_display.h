// CCharacterDisplay: a view that shows a line of text in a bitmap font.
#pragma once

#include <cstdint>
#include <string>

#include "gui/cview.h"

class CFontrastResource;

class CCharacterDisplay : public CView {
public:
    explicit CCharacterDisplay(const CRect& size) : CView(size) {}

    // Stores the text (marking the view dirty when it differs) and records its length.
    virtual void setText(const char* s) { setText(std::string(s ? s : "")); }
    virtual void setText(const std::string& s);
    // Overwrites the text from `pos` on, growing it as needed; the length stays.
    virtual void setTextAt(const char* s, int16_t pos) { setTextAt(std::string(s ? s : ""), pos); }
    virtual void setTextAt(const std::string& s, int16_t pos);
    virtual void clear();
    virtual void setAlignment(int16_t value);
    virtual void setOption(bool value) { option = value; }
    virtual uint16_t getLength() const { return length; }

    const std::string& getText() const { return text; }
    int16_t getAlignment() const { return alignment; }
    CFontrastResource* getFont() const { return font; }
    bool isTypeOf(const char* name) const override;

protected:
    uint16_t length = 0;
    std::string text;
    bool option = true;
    int16_t alignment = 1;
    CFontrastResource* font = nullptr;
};
