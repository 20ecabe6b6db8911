// CKRMovieButton drawing: off image for values up to 0.5, on image above.
#include "widgets/ckr_movie_button.h"

#include <cstring>

#include "gui/cbitmap.h"

void CKRMovieButton::draw(CDrawContext* context) {
    bounceValue();
    const CPoint where(0, value > 0.5f ? heightOfOneImage : 0);
    if (pBackground) pBackground->draw(context, size, where);
    setDirty(false);
    buttonState = value;
}

bool CKRMovieButton::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKRMovieButton") == 0) || CMovieButton::isTypeOf(name);
}
