// CHighlightFrame: the editor's frame; finds controls and labelled views by tag
// and outlines the control waiting for a MIDI controller.
#pragma once

#include <cstdint>
#include <map>

#include "gui/ccolor.h"
#include "gui/ccontrol.h"
#include "gui/cframe.h"

class CHighlightFrame : public CFrame {
public:
    CHighlightFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor);
    ~CHighlightFrame() override;

    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // Every knob in this editor drags linearly, whatever the host asked for.
    int32_t getKnobMode() const override { return kLinearMode; }
    void viewRemoved(CView* view) override;
    bool isTypeOf(const char* name) const override;

    // Adds `view` to the frame and registers it under `tag` (a later view with
    // the same tag replaces it in the look-up). False for null.
    virtual bool addTaggedView(CView* view, int32_t tag);
    // Adds `container` and registers it under the tag of every control inside it.
    virtual void addContainer(CViewContainer* container);
    // Adds `control` and registers it under its own tag.
    virtual void addControl(CControl* control);
    virtual void setHighlightedControl(CControl* control) { highlightedControl = control; }
    virtual CControl* getHighlightedControl() const { return highlightedControl; }
    // Packed as red bits 0-7, green 8-15, blue 16-23, alpha 24-31.
    virtual void setHighlightColor(uint32_t packed);
    virtual void setHighlightColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    // Outlines the control registered under `tag` (on), or none (off, any tag).
    virtual void highlightControl(int32_t tag, bool on);
    // The highlighted control's rectangle, if any; `tag` is not consulted.
    virtual void getHighlightRect(int32_t tag, CRect& rect) const;
    virtual CView* getControlByTag(int32_t tag) const;
    virtual CView* getViewByTag(int32_t tag) const;

    CColor getHighlightColor() const { return highlightColor; }

private:
    static void registerControls(CViewContainer* container, CViewContainer* owner,
                                 std::map<int32_t, CView*>& into);

    CControl* highlightedControl = nullptr;
    CColor highlightColor = kWhiteCColor;
    std::map<int32_t, CView*> controlsByTag;
    std::map<int32_t, CView*> viewsByTag;
};
