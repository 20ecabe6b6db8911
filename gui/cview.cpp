// CView defaults: background drawing, flags, type test.
#include "gui/cview.h"

#include <cstring>

#include "gui/cbitmap.h"
#include "gui/cframe.h"

CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

// Parent pointers and the attached flag are not copied, so a copy starts detached. It takes its
// own reference on the background.
CView::CView(const CView& other)
    : CBaseObject(other),
      size(other.size),
      mouseableArea(other.mouseableArea),
      pBackground(other.pBackground),
      dirty(other.dirty),
      visible(other.visible),
      mouseEnabled(other.mouseEnabled),
      transparencyEnabled(other.transparencyEnabled) {
    if (pBackground) pBackground->remember();
}

CView::~CView() {
    if (pBackground) pBackground->forget();
}

void CView::draw(CDrawContext* context) {
    if (pBackground) {
        if (transparencyEnabled) pBackground->drawTransparent(context, size);
        else pBackground->draw(context, size);
    }
    setDirty(false);
}

// These defaults tell the caller that the view ignored the event.
CMouseEventResult CView::onMouseDown(CPoint&, const int32_t&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseUp(CPoint&, const int32_t&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseMoved(CPoint&, const int32_t&) { return kMouseEventNotImplemented; }
bool CView::onWheel(const CPoint&, const float&, const int32_t&) { return false; }
int32_t CView::onKeyDown(VstKeyCode&) { return -1; }
int32_t CView::onKeyUp(VstKeyCode&) { return -1; }

void CView::setVisible(bool state) {
    // Setting the same state again returns early without any redraw.
    if (visible == state) return;
    visible = state;
    // Whatever lay beneath must be drawn again when the view disappears.
    if (pParentFrame) pParentFrame->invalidRect(toFrame(size));
    setDirty(true);
}

void CView::setViewSize(const CRect& rect, bool invalidate) {
    // The old area is invalidated in frame coordinates before the size changes. setDirty covers
    // the new area.
    if (pParentFrame && invalidate) pParentFrame->invalidRect(toFrame(size));
    const CRect old = size;
    size = rect;
    if (invalidate) setDirty(true);
    // The parent hears only about a real change, and it is given the old rectangle.
    if (pParentView && old != rect) pParentView->childSizeChanged(this, old);
}

CRect CView::toFrame(const CRect& rect) const {
    CRect r = rect;
    // The frame itself is the origin; every container between adds its position.
    for (const CView* p = pParentView; p && p != pParentFrame; p = p->pParentView)
        r.offset(p->size.left, p->size.top);
    return r;
}

void CView::setBackground(CBitmap* background) {
    // Taking the reference before releasing the old one keeps a re-set of the same bitmap from
    // dropping its last reference.
    if (background) background->remember();
    if (pBackground) pBackground->forget();
    pBackground = background;
    setDirty(true);
}

bool CView::isTypeOf(const char* name) const { return name && std::strcmp(name, "CView") == 0; }

bool CView::attached(CView* parent) {
    // Only the parent view is set here. The frame pointer comes separately through setFrame.
    pParentView = parent;
    attachedFlag = true;
    return true;
}

bool CView::removed(CView*) {
    pParentView = nullptr;
    pParentFrame = nullptr;
    attachedFlag = false;
    return true;
}
