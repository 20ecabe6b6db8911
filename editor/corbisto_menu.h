// COrbistoMenu: the panel's choice menus (shape, pan law, trigger source). The
// list opens upward directly above the control, entries sit left with an
// indent, and a hidden menu shows as a plain box without text.
#pragma once

#include "widgets/ckr_vpopup_menu.h"

class COrbistoMenu : public CKRVPopupMenu {
public:
    static constexpr CCoord kTextIndent = 15;

    COrbistoMenu(const CRect& size, CControlListener* listener, int32_t tag,
                 CFontrastResource* font, CColor outline, CColor closedFill, CColor openFill,
                 CColor highlight, CColor text, CColor selectedText);
    COrbistoMenu(const COrbistoMenu& other) = default;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new COrbistoMenu(*this); }
    // The list's bottom edge meets the control's top edge, whatever is selected
    // and wherever the frame ends.
    void open() override;
    void getEntryTextOrigin(CPoint& origin, const std::string& text) const override;
    // Hidden, it still draws its box, so the row of menus keeps its look.
    bool isDrawnWhenHidden() const override { return true; }
};
