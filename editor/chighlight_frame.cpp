// CHighlightFrame: tag look-ups and the one-pixel outline over the highlighted control.
#include "editor/chighlight_frame.h"

#include <cstring>

#include "gui/cdraw_context.h"

CHighlightFrame::CHighlightFrame(const CRect& size, void* parentWindow,
                                 VSTGUIEditorInterface* editor)
    : CFrame(size, parentWindow, editor) {}

CHighlightFrame::~CHighlightFrame() {
    // The look-ups are cleared before removeAll(true), so the viewRemoved calls it triggers find
    // nothing left to erase.
    highlightedControl = nullptr;
    viewsByTag.clear();
    controlsByTag.clear();
    // Views leave through CFrame's destructor; the look-ups are already empty.
    removeAll(true);
}

bool CHighlightFrame::addTaggedView(CView* view, int32_t tag) {
    if (!view) return false;
    viewsByTag[tag] = view;
    return addView(view);
}

void CHighlightFrame::addControl(CControl* control) {
    if (!control) return;
    addView(control);
    // The entry points at the control itself, unlike the entries addContainer makes.
    controlsByTag[control->getTag()] = control;
}

// Recurses through nested containers and maps every control's tag to `owner`, the outermost
// container, not to the control. For example, knobs tagged 3 and 7 inside a panel give into[3] =
// into[7] = panel. A later container with a control under the same tag overwrites the entry.
void CHighlightFrame::registerControls(CViewContainer* container, CViewContainer* owner,
                                       std::map<int32_t, CView*>& into) {
    for (int32_t i = 0; i < container->getNbViews(); ++i) {
        CView* view = container->getView(i);
        // The CControl test comes first, so a view that answers to both is registered and not
        // descended into.
        if (view->isTypeOf("CControl")) into[static_cast<CControl*>(view)->getTag()] = owner;
        else if (view->isTypeOf("CViewContainer"))
            registerControls(static_cast<CViewContainer*>(view), owner, into);
    }
}

void CHighlightFrame::addContainer(CViewContainer* container) {
    if (!container) return;
    addView(container);
    registerControls(container, container, controlsByTag);
}

void CHighlightFrame::setHighlightColor(uint32_t packed) {
    // For example, 0x80FF0000 gives red 0, green 0, blue 255 and alpha 128.
    setHighlightColor(static_cast<uint8_t>(packed & 0xFF), static_cast<uint8_t>((packed >> 8) & 0xFF),
                      static_cast<uint8_t>((packed >> 16) & 0xFF),
                      static_cast<uint8_t>((packed >> 24) & 0xFF));
}

void CHighlightFrame::setHighlightColor(uint8_t red, uint8_t green, uint8_t blue,
                                        uint8_t alpha) {
    highlightColor = CColor{red, green, blue, alpha};
    // The whole frame is marked dirty so the outline is redrawn in the new colour.
    setDirty(true);
}

void CHighlightFrame::highlightControl(int32_t tag, bool on) {
    // Both the old and the new control redraw: the old outline goes, the new one shows.
    if (CControl* old = getHighlightedControl()) old->setDirty(true);
    CControl* control = nullptr;
    if (on) {
        CView* view = getControlByTag(tag);
        // Entries made by addContainer point at the container, so they pass this test only when
        // the container is itself a CControl. Otherwise the highlight is cleared, as it is for an
        // unknown tag.
        if (view && view->isTypeOf("CControl")) control = static_cast<CControl*>(view);
        if (control) control->setDirty(true);
    }
    setHighlightedControl(control);
}

void CHighlightFrame::getHighlightRect(int32_t, CRect& rect) const {
    // With nothing highlighted, `rect` is left as the caller passed it. toFrame converts the
    // control's size into frame coordinates.
    if (highlightedControl) rect = highlightedControl->toFrame(highlightedControl->getViewSize());
}

CView* CHighlightFrame::getControlByTag(int32_t tag) const {
    const auto it = controlsByTag.find(tag);
    return it != controlsByTag.end() ? it->second : nullptr;
}

CView* CHighlightFrame::getViewByTag(int32_t tag) const {
    const auto it = viewsByTag.find(tag);
    return it != viewsByTag.end() ? it->second : nullptr;
}

void CHighlightFrame::drawRect(CDrawContext* context, const CRect& updateRect) {
    // The frame and its children are drawn first, so the outline lands on top of them.
    CFrame::drawRect(context, updateRect);
    if (!highlightedControl || !context) return;
    CRect rect;
    getHighlightRect(highlightedControl->getTag(), rect);
    CRect savedClip;
    // Clip, line width and frame colour are saved here and restored below, so later drawing
    // through this context is unaffected. Clipping to `updateRect` keeps the stroke inside the
    // area being redrawn.
    context->getClipRect(savedClip);
    const CCoord savedWidth = context->getLineWidth();
    const CColor savedFrame = context->getFrameColor();
    context->setClipRect(updateRect);
    context->setLineWidth(1);
    context->setFrameColor(highlightColor);
    // One pixel just inside the control, over its own drawing.
    context->drawRect(rect, kDrawStroked);
    context->setLineWidth(savedWidth);
    context->setFrameColor(savedFrame);
    context->setClipRect(savedClip);
}

void CHighlightFrame::viewRemoved(CView* view) {
    CFrame::viewRemoved(view);
    // A view leaving the frame must not stay reachable through a tag.
    if (view == highlightedControl) highlightedControl = nullptr;
    // Both maps are scanned in full because one view can sit under many tags, such as a container
    // under each of its controls' tags. erase returns the next iterator, so the loop never
    // advances past a removed entry.
    for (auto* map : {&controlsByTag, &viewsByTag})
        for (auto it = map->begin(); it != map->end();)
            it = it->second == view ? map->erase(it) : std::next(it);
}

bool CHighlightFrame::isTypeOf(const char* name) const {
    // Its own name is checked first; any other name goes to CFrame's chain.
    return (name && std::strcmp(name, "CHighlightFrame") == 0) || CFrame::isTypeOf(name);
}
