// CKRVPopupMenu: entries, opening in place, pointer tracking and drawing.
#include "widgets/ckr_vpopup_menu.h"

#include <cmath>
#include <cstring>

#include "gui/cdraw_context.h"
#include "gui/cframe.h"
#include "widgets/cfontrast_resource.h"

// The closed and open rectangles both start as the given rectangle, and entryHeight is that
// rectangle's height, so each row of the open list is as tall as the closed box. The font gets a
// remember here that the destructor balances with a forget.
CKRVPopupMenu::CKRVPopupMenu(const CRect& size, CControlListener* listener, int32_t tag,
                             CFontrastResource* textFont, CColor outline, CColor closedFill,
                             CColor openFill, CColor highlight, CColor text,
                             CColor selectedText)
    : CControl(size, listener, tag),
      closedSize(size),
      openSize(size),
      outlineColour(outline),
      closedFillColour(closedFill),
      openFillColour(openFill),
      highlightColour(highlight),
      textColour(text),
      selectedTextColour(selectedText),
      font(textFont),
      entryHeight(size.height()) {
    if (font) font->remember();
}

CKRVPopupMenu::CKRVPopupMenu(const CKRVPopupMenu& other)
    : CControl(other),
      entries(other.entries),
      closedSize(other.closedSize),
      openSize(other.openSize),
      outlineColour(other.outlineColour),
      closedFillColour(other.closedFillColour),
      openFillColour(other.openFillColour),
      highlightColour(other.highlightColour),
      textColour(other.textColour),
      selectedTextColour(other.selectedTextColour),
      font(other.font),
      entryHeight(other.entryHeight) {
    // The copy shares the same font object, so it takes its own remember; its destructor then
    // calls forget once for this copy.
    if (font) font->remember();
    // A copy starts closed on the first entry.
    size = closedSize;
    mouseableArea = closedSize;
    editing = 0;
}

CKRVPopupMenu::~CKRVPopupMenu() {
    if (font) font->forget();
}

void CKRVPopupMenu::addEntry(const std::string& entry) {
    entries.push_back(entry);
    // The open list is one row per entry, measured down from its top. For example, with top 100,
    // entryHeight 20 and a third entry added, bottom becomes 160.
    openSize.bottom = openSize.top + static_cast<CCoord>(entries.size()) * entryHeight;
}

CCoord CKRVPopupMenu::setEntries(const std::vector<std::string>& list) {
    entries = list;
    // This uses the same row arithmetic as addEntry, but for the whole list at once. The bottom it
    // returns lets a caller size the area around the control.
    openSize.bottom = static_cast<CCoord>(entries.size()) * entryHeight + openSize.top;
    return openSize.bottom;
}

void CKRVPopupMenu::removeAllEntries() {
    // The selection goes back to the first row, and the open rectangle shrinks to whatever the
    // view's rectangle is at this moment.
    selected = 0;
    entries.clear();
    openSize = size;
}

float CKRVPopupMenu::valueOfEntry(uint32_t index) const {
    const size_t n = entries.size();
    // With 5 entries, index 2 maps to 2 / 4 = 0.5. With one entry, or none, every index maps to 0.
    return n > 1 ? static_cast<float>(index) / static_cast<float>(n - 1) : 0.0f;
}

// The value is stored even on an empty list. For 5 entries, x = 0.5 gives 2.5, so entry 2 is
// selected, the same entry that valueOfEntry(2) returns. x = 1 gives 5, which is clamped to entry
// 4.
void CKRVPopupMenu::setValue(float x) {
    value = x;
    const size_t n = entries.size();
    if (n == 0) return;  // nothing to select
    const float at = static_cast<float>(n) * x;
    // Below the first entry (or not a number) is the first, past the last the last.
    if (!(at >= 1.0f)) selected = 0;
    else if (at >= static_cast<float>(n)) selected = static_cast<uint32_t>(n - 1);
    else selected = static_cast<uint32_t>(at);
}

void CKRVPopupMenu::getEntryTextOrigin(CPoint& out, const std::string& entry) const {
    const CCoord textWidth = font ? font->getStringWidth(entry) : 0;
    const CCoord textHeight = font ? font->getMaxHeight() : 0;
    // Suppose a box 100 wide, a string 40 wide and text 12 high in 20-high rows. The text then
    // starts 30 from the left and 4 from the top. Without a font, both sizes count as zero.
    out = CPoint(size.left + (size.width() - textWidth) / 2,
                 size.top + (entryHeight - textHeight) / 2);
}

void CKRVPopupMenu::open() {
    if (entries.empty()) return;
    opened = true;
    openSize.moveTo(closedSize.left, closedSize.top);
    // Shifting up by selected rows places the chosen row exactly over the closed box. For example,
    // with selected 2 and rows 20 high, the list starts 40 above it.
    openSize.offset(0, -static_cast<CCoord>(selected) * entryHeight);
    // Kept inside the parent (the frame): up from its bottom, else down from its top.
    const CView* parent = getParentView();
    if (parent) {
        const CCoord height = parent->getHeight();
        // The list is compared against the parent's height and 0. If the parent is 300 high and
        // the bottom is at 340, the list moves up 40.
        if (openSize.bottom > height) openSize.offset(0, height - openSize.bottom);
        else if (openSize.top < 0) openSize.offset(0, -openSize.top);
    }
    setViewSize(openSize);
    setMouseableArea(openSize);
}

void CKRVPopupMenu::close() {
    opened = false;
    // The open area is invalidated before the rectangle shrinks, so the region the list covered
    // gets redrawn.
    if (pParentFrame) pParentFrame->invalidRect(toFrame(size));
    setViewSize(closedSize);
    setMouseableArea(closedSize);
}

CMouseEventResult CKRVPopupMenu::onMouseDown(CPoint&, const int32_t& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (checkModifierClick(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (entries.empty()) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (opened) {
        close();
    } else {
        // changed is cleared only when opening. A press that closes the list keeps whatever the
        // earlier drag chose, and the release commits it.
        changed = false;
        open();
    }
    // The release ends this gesture whatever it chose; hosts pair the two.
    beginEdit();
    return kMouseEventHandled;
}

CMouseEventResult CKRVPopupMenu::onMouseMoved(CPoint& where, const int32_t& buttons) {
    const size_t n = entries.size();
    if (!(buttons & kLButton) || n == 0 || entryHeight <= 0) return kMouseEventHandled;
    if (where.x < size.left || where.x > size.right || where.y < size.top ||
        where.y > size.bottom)
        return kMouseEventHandled;
    // The row under the pointer, moving on once past the middle of a row.
    const float at = static_cast<float>(where.y - size.top) / static_cast<float>(entryHeight) + 0.5f;
    uint32_t row = static_cast<uint32_t>(at);
    if (row > n - 1) row = static_cast<uint32_t>(n - 1);
    if (row == selected) return kMouseEventHandled;
    selected = row;
    changed = true;
    pendingValue = valueOfEntry(row);
    value = pendingValue;  // redrawn as the value differs from the one drawn
    return kMouseEventHandled;
}

CMouseEventResult CKRVPopupMenu::onMouseUp(CPoint&, const int32_t&) {
    if (opened) {
        close();
        invalid();
    }
    if (changed) {
        changed = false;
        value = pendingValue;
        // The listener hears once per gesture, at release, not on every move. endEdit below
        // balances the beginEdit from onMouseDown.
        if (listener) listener->valueChanged(this);
        setDirty(true);
    }
    endEdit();
    return kMouseEventHandled;
}

void CKRVPopupMenu::draw(CDrawContext* context) {
    if (!isVisible()) return;
    // The context's fill and frame colours are restored at the end, so this drawing does not
    // change the colours other views draw with.
    const CColor savedFill = context->getFillColor();
    const CColor savedFrame = context->getFrameColor();
    context->setFrameColor(outlineColour);
    if (opened) {
        context->setFillColor(openFillColour);
        context->drawRect(size, kDrawFilledAndStroked);
        // Row tops are counted from size.top, matching the row layout that open gave the list.
        const CCoord rowTop = size.top + static_cast<CCoord>(selected) * entryHeight;
        context->setFillColor(highlightColour);
        // The highlight is inset one pixel on each side, so the outline stroked around the list
        // stays visible.
        context->drawRect(CRect(size.left + 1, rowTop + 1, size.right - 1, rowTop + entryHeight - 1),
                          kDrawFilled);
        context->setFrameColor(textColour);
        for (size_t i = 0; i < entries.size() && font; ++i) {
            // The bitmap font draws its own pixels; the colour is the context's only.
            if (i == selected) context->setFrameColor(selectedTextColour);
            CPoint where;
            getEntryTextOrigin(where, entries[i]);
            where.offset(0, static_cast<CCoord>(i) * entryHeight);
            font->drawString(context, where, entries[i], 0);
            if (i == selected) context->setFrameColor(textColour);
        }
    } else {
        context->setFillColor(closedFillColour);
        context->drawRect(size, kDrawFilledAndStroked);
        // A closed box on an empty list draws only the filled outline.
        if (font && selected < entries.size()) {
            CPoint where;
            getEntryTextOrigin(where, entries[selected]);
            font->drawString(context, where, entries[selected], 0);
        }
    }
    context->setFillColor(savedFill);
    context->setFrameColor(savedFrame);
    setDirty(false);
}

bool CKRVPopupMenu::isTypeOf(const char* name) const {
    // This control's own name is matched first, and any other name is passed to the base classes'
    // check.
    return (name && std::strcmp(name, "CKRVPopupMenu") == 0) || CControl::isTypeOf(name);
}
