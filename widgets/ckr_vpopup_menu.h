// CKRVPopupMenu: a choice control drawn as a box with the selected entry; a
// press opens the list in place (the selected row over the box), dragging
// moves the highlight and the release commits it.
#pragma once

#include <string>
#include <vector>

#include "gui/ccolor.h"
#include "gui/ccontrol.h"

class CFontrastResource;

class CKRVPopupMenu : public CControl {
public:
    CKRVPopupMenu(const CRect& size, CControlListener* listener, int32_t tag,
                  CFontrastResource* font, CColor outline, CColor closedFill, CColor openFill,
                  CColor highlight, CColor text, CColor selectedText);
    CKRVPopupMenu(const CKRVPopupMenu& other);
    CKRVPopupMenu& operator=(const CKRVPopupMenu&) = delete;
    ~CKRVPopupMenu() override;

    virtual void addEntry(const std::string& entry);
    // Replaces the entries; answers the bottom of the open list.
    virtual CCoord setEntries(const std::vector<std::string>& list);
    virtual void getEntries(std::vector<std::string>& out) const { out = entries; }
    virtual void removeAllEntries();
    // Shows the list with the selected row over the closed box, kept inside the frame.
    virtual void open();
    virtual void close();
    // Where `entry` is drawn in the first row: centred across, centred in the row.
    virtual void getEntryTextOrigin(CPoint& out, const std::string& entry) const;

    // Entry i of n stands for i / (n - 1); a value x selects entry trunc(n × x).
    void setValue(float x) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKRVPopupMenu(*this); }

    bool isOpen() const { return opened; }
    uint32_t getSelected() const { return selected; }
    size_t getNbEntries() const { return entries.size(); }
    CCoord getEntryHeight() const { return entryHeight; }
    const CRect& getClosedSize() const { return closedSize; }
    const CRect& getOpenSize() const { return openSize; }
    // The value that entry `index` stands for.
    float valueOfEntry(uint32_t index) const;

protected:
    std::vector<std::string> entries;
    CRect closedSize;
    CRect openSize;
    CColor outlineColour, closedFillColour, openFillColour, highlightColour, textColour,
        selectedTextColour;
    CFontrastResource* font;
    CCoord entryHeight;
    bool opened = false;
    bool changed = false;
    float pendingValue = 0.0f;
    uint32_t selected = 0;
};
