// CKRMovieButton: a two-image button that shows its on image only above one half.
#pragma once

#include "gui/cmovie_button.h"

class CKRMovieButton : public CMovieButton {
public:
    CKRMovieButton(const CRect& size, CControlListener* listener, int32_t tag,
                   CBitmap* background)
        : CMovieButton(size, listener, tag, background, CPoint(0, 0)) {}
    CKRMovieButton(const CKRMovieButton& other) = default;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKRMovieButton(*this); }
};
