// COrbistoMenu: upward list, indented entries and the hidden look.
#include "editor/corbisto_menu.h"

#include <cstring>

#include "gui/cdraw_context.h"

COrbistoMenu::COrbistoMenu(const CRect& size, CControlListener* listener, int32_t tag,
                           CFontrastResource* font, CColor outline, CColor closedFill,
                           CColor openFill, CColor highlight, CColor text, CColor selectedText)
    : CKRVPopupMenu(size, listener, tag, font, outline, closedFill, openFill, highlight, text,
                    selectedText) {}

void COrbistoMenu::open() {
    CKRVPopupMenu::open();
    // Only a list the base actually opened is moved; if it stayed closed, the sizes are left as
    // they were.
    if (!isOpen()) return;
    const CCoord height = openSize.height();
    // Keeps the list's width and height but puts its bottom edge on the control's top: a menu
    // whose closed box starts at top 221, with a 100-high list, opens from 121 to 221.
    openSize = CRect(closedSize.left, closedSize.top - height, closedSize.left + openSize.width(),
                     closedSize.top);
    setViewSize(openSize);
    setMouseableArea(openSize);
}

void COrbistoMenu::getEntryTextOrigin(CPoint& origin, const std::string& text) const {
    CKRVPopupMenu::getEntryTextOrigin(origin, text);
    // Replaces the base's horizontal placement with a fixed indent from the view's left edge, and
    // lifts the text by one pixel.
    origin.x = size.left + kTextIndent;
    origin.y -= 1;
}

void COrbistoMenu::draw(CDrawContext* context) {
    if (isVisible()) {
        CKRVPopupMenu::draw(context);
        return;
    }
    // Hidden, only the closed box is drawn. The context's fill and frame colours are restored
    // afterwards, so views drawn later are unaffected.
    const CColor savedFill = context->getFillColor();
    const CColor savedFrame = context->getFrameColor();
    context->setFillColor(closedFillColour);
    context->setFrameColor(outlineColour);
    context->drawRect(closedSize, kDrawFilledAndStroked);
    context->setFillColor(savedFill);
    context->setFrameColor(savedFrame);
    setDirty(false);
}

bool COrbistoMenu::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "COrbistoMenu") == 0) || CKRVPopupMenu::isTypeOf(name);
}
