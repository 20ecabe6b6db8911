// CViewContainer: ownership, ordered drawing and mouse routing of child views.
#include "gui/cview_container.h"

#include <algorithm>
#include <cstring>

#include "gui/cbitmap.h"
#include "gui/cdraw_context.h"
#include "gui/cframe.h"

// The background bitmap is set only when one is given; without one, drawBackgroundRect fills with
// backgroundColor unless transparency is enabled.
CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* background)
    : CView(size) {
    pParentFrame = frame;
    if (background) setBackground(background);
}

// Every remaining child is removed and forgotten, which releases the reference addView took over.
CViewContainer::~CViewContainer() { removeAll(true); }

// Null and a view already present are refused, so a view appears at most once in children. The new
// view goes to the end, which draws it above every earlier child and offers it the mouse before
// them.
bool CViewContainer::addView(CView* view) {
    if (!view || isChild(view)) return false;
    children.push_back(view);
    view->setFrame(getFrame());
    view->attached(this);
    view->setDirty(true);
    return true;
}

// Returns false for a view that is not a child. forgetChild drops any capture or raised entry for
// it before the frame and the view hear of the removal, so no pointer to it stays behind.
bool CViewContainer::removeView(CView* view, bool withForget) {
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end()) return false;
    children.erase(it);
    forgetChild(view);
    if (pParentFrame) pParentFrame->viewRemoved(view);
    view->removed(this);
    if (withForget) view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget) {
    // Capture and raised entries are dropped at once here, rather than per view through
    // forgetChild as removeView does.
    mouseDownView = nullptr;
    raised.clear();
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

void CViewContainer::forgetChild(CView* view) {
    if (mouseDownView == view) mouseDownView = nullptr;
    raised.erase(std::remove_if(raised.begin(), raised.end(),
                                [view](const Raised& r) { return r.view == view; }),
                 raised.end());
}

namespace {
bool drawsNow(const CView* view) { return view->isVisible() || view->isDrawnWhenHidden(); }

bool contains(const CRect& outer, const CRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
}  // namespace

// Only direct children are tracked. A child at (10,10,50,30) that becomes (10,10,50,120) is no
// longer inside its old rectangle, so it is raised with (10,10,50,30) as its resting size. A
// change that stays within the old rectangle never raises.
void CViewContainer::childSizeChanged(CView* child, const CRect& oldSize) {
    if (!isChild(child)) return;
    const CRect& now = child->getViewSize();
    for (auto it = raised.begin(); it != raised.end(); ++it) {
        if (it->view != child) continue;
        // A raised child keeps the rectangle it first grew from. It leaves the list only when its
        // new size fits back inside that rectangle, and any other change keeps it raised.
        if (contains(it->restingSize, now)) raised.erase(it);
        return;
    }
    if (!contains(oldSize, now)) raised.push_back({child, oldSize});
}

bool CViewContainer::isRaised(const CView* view) const {
    for (const Raised& r : raised)
        if (r.view == view) return true;
    return false;
}

template <typename F>
bool CViewContainer::forEachTopDown(F&& f) const {
    // Raised views are visited in reverse order of raising, so the latest to grow is asked first,
    // then the others from last added to first. The first call of f that returns true ends the
    // walk with true.
    for (auto it = raised.rbegin(); it != raised.rend(); ++it)
        if (f(it->view)) return true;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!isRaised(*it) && f(*it)) return true;
    return false;
}

bool CViewContainer::isChild(const CView* view) const {
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int32_t index) const {
    // Any index out of range, negatives included, gives null.
    if (index < 0 || index >= getNbViews()) return nullptr;
    return children[static_cast<size_t>(index)];
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    if (pBackground) {
        // The bitmap is drawn offset by the rect's top-left, so only the part of the picture under
        // rect is painted. With no bitmap and transparency enabled, nothing is painted.
        pBackground->draw(context, rect, CPoint(rect.left, rect.top));
    } else if (!transparencyEnabled) {
        context->setFillColor(backgroundColor);
        context->drawRect(rect, kDrawFilled);
    }
}

void CViewContainer::draw(CDrawContext* context) {
    // The rectangle passed equals the container's own size, so the whole container is redrawn.
    drawRect(context, CRect(0, 0, size.width(), size.height()).offset(size.left, size.top));
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (!context) return;
    // Children use coordinates relative to this container.
    const CPoint savedOffset = context->getOffset();
    CRect savedClip;
    context->getClipRect(savedClip);
    // updateRect comes in the parent's coordinates. With size (100,50,300,150) and updateRect
    // (150,60,400,100), local becomes (50,10,300,50) and is then bounded to (50,10,200,50).
    CRect local = updateRect;
    local.offset(-size.left, -size.top);
    local.bound(CRect(0, 0, size.width(), size.height()));
    // The offset is added to the saved one, so nested containers accumulate their positions.
    context->setOffset(CPoint(savedOffset.x + size.left, savedOffset.y + size.top));
    if (!local.isEmpty()) {
        context->setClipRect(local);
        drawBackgroundRect(context, local);
        auto drawChild = [&](CView* child) {
            // Children that are hidden and not drawn when hidden are skipped, as are children
            // outside the area. Each remaining child is clipped to its own rectangle within the
            // area.
            if (!drawsNow(child) || !child->getViewSize().rectOverlap(local)) return;
            CRect clip = child->getViewSize();
            clip.bound(local);
            context->setClipRect(clip);
            child->drawRect(context, clip);
        };
        for (CView* child : children)
            if (!isRaised(child)) drawChild(child);
        // Grown views (an open list) cover their neighbours.
        for (size_t i = 0; i < raised.size(); ++i) drawChild(raised[i].view);
    }
    // Offset and clip are restored even when nothing was drawn, so the caller's context comes back
    // unchanged.
    context->setOffset(savedOffset);
    context->setClipRect(savedClip);
    // Only the container's own flag is cleared, through the base class; the override would also
    // clear every child's flag.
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

int32_t CViewContainer::pressedButton(int32_t buttons) {
    // With several buttons down, left wins, then middle, then right. kLButton|kRButton gives
    // kLButton, and no button bit gives 0.
    if (buttons & kLButton) return kLButton;
    if (buttons & kMButton) return kMButton;
    if (buttons & kRButton) return kRButton;
    return 0;
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const int32_t& buttons) {
    if (mouseDownView) {
        // Another button while one is held stays with the view that has the mouse;
        // the same button again means its release never came: finish that first.
        if (pressedButton(buttons) != captureButton) return kMouseEventHandled;
        CPoint point = where;
        onMouseUp(point, buttons);
    }
    // Children are hit-tested in this container's coordinates.
    CPoint local(where.x - size.left, where.y - size.top);
    CMouseEventResult result = kMouseEventNotHandled;
    forEachTopDown([&](CView* child) {
        if (!takesMouse(child, local)) return false;
        CPoint point = local;
        const CMouseEventResult r = child->onMouseDown(point, buttons);
        // NotHandled and NotImplemented pass the press on to the next view below.
        if (!handled(r)) return false;
        // Capture is taken only for a plain Handled, and only if the child is still in children
        // after its handler ran. kMouseDownEventHandledButDontNeedMovedOrUpEvents is returned
        // without capturing.
        if (r == kMouseEventHandled && isChild(child)) {
            mouseDownView = child;
            captureButton = pressedButton(buttons);
        }
        result = r;
        return true;
    });
    return result;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const int32_t& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    // The release of another button than the one that took the mouse changes nothing.
    const int32_t released = buttons & (kLButton | kMButton | kRButton);
    // With capture held by kLButton, a release that reports only kRButton is swallowed. A release
    // with no button bits at all ends the capture.
    if (released && !(released & captureButton)) return kMouseEventHandled;
    CView* view = mouseDownView;
    // Capture is cleared before the call, so the view's handler already sees no capture.
    mouseDownView = nullptr;
    captureButton = 0;
    CPoint local(where.x - size.left, where.y - size.top);
    view->onMouseUp(local, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const int32_t& buttons) {
    // Without capture, moves are answered as not handled and never reach children.
    if (!mouseDownView) return kMouseEventNotHandled;
    // Every move goes to the view holding the mouse, inside its rectangle or not.
    CPoint local(where.x - size.left, where.y - size.top);
    mouseDownView->onMouseMoved(local, buttons);
    return kMouseEventHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const int32_t& buttons) {
    CPoint local(where.x - size.left, where.y - size.top);
    return forEachTopDown([&](CView* child) {
        // The first view under the pointer that takes the mouse and returns true consumes the
        // wheel.
        return takesMouse(child, local) && child->onWheel(local, distance, buttons);
    });
}

int32_t CViewContainer::onKeyDown(VstKeyCode& key) {
    // Keys go to visible children from last added to first, with no hit test and no raised
    // ordering. The first answer above 0 returns 1, and -1 means no child took the key.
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
    // Dirty when the own flag is set or when any child that would be drawn is dirty; child
    // containers answer recursively.
    if (CView::isDirty()) return true;
    for (const CView* child : children)
        if (drawsNow(child) && child->isDirty()) return true;
    return false;
}

void CViewContainer::setDirty(bool state) {
    CView::setDirty(state);
    // Setting true marks only this container. Clearing reaches every child, and nested containers
    // clear theirs through this same override.
    if (!state)
        for (CView* child : children) child->setDirty(false);
}

bool CViewContainer::isTypeOf(const char* name) const {
    // A null name never matches here and is passed on to the base.
    return (name && std::strcmp(name, "CViewContainer") == 0) || CView::isTypeOf(name);
}

bool CViewContainer::attached(CView* parent) {
    CView::attached(parent);
    // Children take the frame this container holds after attaching, so views added before
    // attachment receive it now.
    for (CView* child : children) child->setFrame(getFrame());
    return true;
}

bool CViewContainer::removed(CView* parent) {
    // Children lose the frame before the container itself is detached.
    for (CView* child : children) child->setFrame(nullptr);
    return CView::removed(parent);
}

void CViewContainer::collectDirtyViews(std::vector<DirtyView>& out, const CPoint& origin) const {
    // origin is the frame position of the parent's coordinate origin. With origin (0,0), a
    // container at (100,50,…) and a dirty child (10,10,40,30), the reported rect is
    // (110,60,140,80).
    const CPoint inner(origin.x + size.left, origin.y + size.top);
    for (CView* child : children) {
        if (!drawsNow(child)) continue;
        bool whole = child->isDirty();
        if (child->isTypeOf("CViewContainer")) {
            auto* container = static_cast<const CViewContainer*>(child);
            // For a child container only its own flag counts. When that flag is set, its whole
            // rectangle is reported; otherwise only its dirty descendants are added. The cast
            // relies on isTypeOf.
            whole = container->CView::isDirty();
            if (!whole) container->collectDirtyViews(out, inner);
        }
        if (whole) {
            CRect r = child->getViewSize();
            out.push_back({child, r.offset(inner.x, inner.y)});
        }
    }
}
