// CViewContainer: ownership, ordered drawing and mouse routing of child views.
#include "gui/cview_container.h"

#include <algorithm>
#include <cstring>

#include "gui/cbitmap.h"
#include "gui/cdraw_context.h"
#include "gui/cframe.h"

CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* background)
    : CView(size) {
    pParentFrame = frame;
    if (background) setBackground(background);
}

CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::addView(CView* view) {
    if (!view || isChild(view)) return false;
    children.push_back(view);
    view->setFrame(getFrame());
    view->attached(this);
    view->setDirty(true);
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end()) return false;
    children.erase(it);
    if (mouseDownView == view) mouseDownView = nullptr;
    if (pParentFrame) pParentFrame->viewRemoved(view);
    view->removed(this);
    if (withForget) view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget) {
    mouseDownView = nullptr;
    // Views are removed last first, each after it left the list.
    while (!children.empty()) {
        CView* view = children.back();
        children.pop_back();
        if (pParentFrame) pParentFrame->viewRemoved(view);
        view->removed(this);
        if (withForget) view->forget();
    }
    return true;
}

bool CViewContainer::isChild(const CView* view) const {
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int32_t index) const {
    if (index < 0 || index >= getNbViews()) return nullptr;
    return children[static_cast<size_t>(index)];
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    if (pBackground) {
        pBackground->draw(context, rect, CPoint(rect.left, rect.top));
    } else if (!transparencyEnabled) {
        context->setFillColor(backgroundColor);
        context->drawRect(rect, kDrawFilled);
    }
}

void CViewContainer::draw(CDrawContext* context) {
    drawRect(context, CRect(0, 0, size.width(), size.height()).offset(size.left, size.top));
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (!context) return;
    // Children use coordinates relative to this container.
    const CPoint savedOffset = context->getOffset();
    CRect savedClip;
    context->getClipRect(savedClip);
    CRect local = updateRect;
    local.offset(-size.left, -size.top);
    local.bound(CRect(0, 0, size.width(), size.height()));
    context->setOffset(CPoint(savedOffset.x + size.left, savedOffset.y + size.top));
    if (!local.isEmpty()) {
        context->setClipRect(local);
        drawBackgroundRect(context, local);
        for (CView* child : children) {
            if (!child->isVisible() || !child->getViewSize().rectOverlap(local)) continue;
            CRect clip = child->getViewSize();
            clip.bound(local);
            context->setClipRect(clip);
            child->drawRect(context, clip);
        }
    }
    context->setOffset(savedOffset);
    context->setClipRect(savedClip);
    CView::setDirty(false);
}

namespace {
bool takesMouse(const CView* view, const CPoint& where) {
    CRect area;
    return view->isVisible() && view->getMouseEnabled() &&
           view->getMouseableArea(area).pointInside(where);
}
bool handled(CMouseEventResult result) {
    return result != kMouseEventNotHandled && result != kMouseEventNotImplemented;
}
}  // namespace

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const int32_t& buttons) {
    CPoint local(where.x - size.left, where.y - size.top);
    mouseDownView = nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* child = *it;
        if (!takesMouse(child, local)) continue;
        CPoint point = local;
        const CMouseEventResult result = child->onMouseDown(point, buttons);
        if (handled(result)) {
            if (result == kMouseEventHandled && isChild(child)) mouseDownView = child;
            return result;
        }
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const int32_t& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    CView* view = mouseDownView;
    mouseDownView = nullptr;
    CPoint local(where.x - size.left, where.y - size.top);
    view->onMouseUp(local, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const int32_t& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    CPoint local(where.x - size.left, where.y - size.top);
    const CMouseEventResult result = mouseDownView->onMouseMoved(local, buttons);
    if (result == kMouseEventNotHandled) mouseDownView = nullptr;
    return result;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const int32_t& buttons) {
    CPoint local(where.x - size.left, where.y - size.top);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (takesMouse(*it, local) && (*it)->onWheel(local, distance, buttons)) return true;
    return false;
}

int32_t CViewContainer::onKeyDown(VstKeyCode& key) {
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->isVisible() && (*it)->onKeyDown(key) > 0) return 1;
    return -1;
}

int32_t CViewContainer::onKeyUp(VstKeyCode& key) {
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->isVisible() && (*it)->onKeyUp(key) > 0) return 1;
    return -1;
}

bool CViewContainer::isDirty() const {
    if (CView::isDirty()) return true;
    for (const CView* child : children)
        if (child->isVisible() && child->isDirty()) return true;
    return false;
}

void CViewContainer::setDirty(bool state) {
    CView::setDirty(state);
    if (!state)
        for (CView* child : children) child->setDirty(false);
}

bool CViewContainer::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CViewContainer") == 0) || CView::isTypeOf(name);
}

bool CViewContainer::attached(CView* parent) {
    CView::attached(parent);
    for (CView* child : children) child->setFrame(getFrame());
    return true;
}

bool CViewContainer::removed(CView* parent) {
    for (CView* child : children) child->setFrame(nullptr);
    return CView::removed(parent);
}

void CViewContainer::collectDirtyViews(std::vector<DirtyView>& out, const CPoint& origin) const {
    const CPoint inner(origin.x + size.left, origin.y + size.top);
    for (CView* child : children) {
        if (!child->isVisible()) continue;
        bool whole = child->isDirty();
        if (child->isTypeOf("CViewContainer")) {
            auto* container = static_cast<const CViewContainer*>(child);
            whole = container->CView::isDirty();
            if (!whole) container->collectDirtyViews(out, inner);
        }
        if (whole) {
            CRect r = child->getViewSize();
            out.push_back({child, r.offset(inner.x, inner.y)});
        }
    }
}
