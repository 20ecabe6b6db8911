// CFrame: window life, idle servicing, dirty-region redrawing and mouse routing.
#include "gui/cframe.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gui/cdraw_context.h"
#include "gui/cframe_window.h"
#include "gui/cvstgui_timer.h"
#include "gui/vstgui_editor_interface.h"
#include "platform/clock.h"

namespace {
// Routes window events into the frame's own handlers.
class FrameEvents : public CFrameWindow::Handler {
public:
    void mouseDown(CPoint where, int32_t buttons) override { frame.onMouseDown(where, buttons); }
    void mouseUp(CPoint where, int32_t buttons) override { frame.onMouseUp(where, buttons); }
    void mouseMoved(CPoint where, int32_t buttons) override {
        frame.onMouseMoved(where, buttons);
    }
    void wheel(CPoint where, float distance, int32_t buttons) override {
        frame.onWheel(where, distance, buttons);
    }
    void key(VstKeyCode& key, bool down) override {
        if (down) frame.onKeyDown(key);
        else frame.onKeyUp(key);
    }
    // Exposed areas are only collected here; redrawDirty copies them from the image instead of
    // redrawing views.
    void exposed(const CRect& rect) override { exposedRects.push_back(rect); }

    // This refers to the frame's list, which outlives the handler made for each
    // processWindowEvents call.
    std::vector<CRect>& exposedRects;

    FrameEvents(CFrame& frame, std::vector<CRect>& exposed)
        : exposedRects(exposed), frame(frame) {}

private:
    CFrame& frame;
};

// The product is taken in 64 bits so large rectangles cannot overflow; an empty rectangle counts
// as 0.
int64_t area(const CRect& r) { return r.isEmpty() ? 0 : int64_t(r.width()) * r.height(); }

// Joins rectangles wherever drawing their union costs no more than drawing
// both (one inside the other, overlapping much, or side by side), and drops
// empty ones. Views then draw at most once per pass where areas overlap.
void mergeRects(std::vector<CRect>& rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(),
                               [](const CRect& r) { return r.isEmpty(); }),
                rects.end());
    bool merged = true;
    // After each merge the scan restarts, because the grown rectangle may now meet ones already
    // checked. Each merge removes one rectangle, so the loop ends.
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                CRect u = rects[i];
                u.unite(rects[j]);
                // (0,0,10,10) and (5,0,15,10) unite to 150, which is no more than 200, so they
                // merge. Side by side, (0,0,10,10) and (10,0,20,10) unite to 200 and merge.
                // (0,0,10,10) and (20,20,30,30) unite to 900 and stay apart.
                if (area(u) > area(rects[i]) + area(rects[j])) continue;
                rects[i] = u;
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
}
}  // namespace

CFrame::CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor)
    : CViewContainer(size, this), systemWindow(systemWindow), editor(editor) {
    // The frame is its own parent frame, so its direct children reach beginEdit and endEdit
    // through it.
    pParentFrame = this;
    // A zero or negative size is raised to 1 so cairo is asked for a real surface.
    const CCoord w = size.width() > 0 ? size.width() : 1;
    const CCoord h = size.height() > 0 ? size.height() : 1;
    image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    valid = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    if (valid && systemWindow) {
        window = new CFrameWindow(reinterpret_cast<unsigned long>(systemWindow), w, h);
        // A window that failed to open leaves the frame invalid.
        valid = window->isOpen();
    }
    // The first idle paints the whole frame.
    invalidRects.push_back(CRect(0, 0, w, h));
}

CFrame::~CFrame() {
    removeAll(true);
    delete window;
    cairo_surface_destroy(image);
}

unsigned long CFrame::getX11Window() const { return window ? window->getWindow() : 0; }

int32_t CFrame::getKnobMode() const { return editor ? editor->getKnobMode() : kCircularMode; }

void CFrame::beginEdit(int32_t index) {
    if (editor) editor->beginEdit(index);
}

void CFrame::endEdit(int32_t index) {
    if (editor) editor->endEdit(index);
}

CDrawContext* CFrame::createDrawContext() { return new CDrawContext(image); }

void CFrame::present(const CRect& rect) {
    if (!window) return;
    CRect r = rect;
    // The area is clipped to the image's bounds before copying.
    r.bound(CRect(0, 0, size.width(), size.height()));
    window->copyFrom(image, r);
    window->flush();
}

void CFrame::invalidRect(const CRect& rect) {
    if (!rect.isEmpty()) invalidRects.push_back(rect);
}

void CFrame::redrawDirty() {
    std::vector<DirtyView> dirtyViews;
    // Offsetting by minus the frame's position turns view rectangles into image coordinates, where
    // the frame starts at (0,0).
    collectDirtyViews(dirtyViews, CPoint(-size.left, -size.top));
    std::vector<CRect> rects;
    // swap takes the pending areas and leaves the member empty, so areas invalidated during
    // drawing wait for the next pass.
    rects.swap(invalidRects);
    for (const DirtyView& d : dirtyViews) rects.push_back(d.rect);
    const CRect whole(0, 0, size.width(), size.height());
    for (CRect& r : rects) r.bound(whole);
    mergeRects(rects);
    if (!rects.empty()) {
        CDrawContext* context = createDrawContext();
        // Each area is painted from the background up, so overlaps stay right.
        for (const CRect& r : rects) drawRect(context, CRect(r).offset(size.left, size.top));
        // forget drops the one reference createDrawContext handed over.
        context->forget();
        // Dirty flags are cleared only after drawing, and only for views still a child of the
        // frame or still attached to it.
        for (const DirtyView& d : dirtyViews)
            if (isChild(d.view) || d.view->getFrame() == this) d.view->setDirty(false);
    }
    // An offscreen frame has nowhere to show exposures, so they are dropped.
    if (!window) {
        exposedRects.clear();
        return;
    }
    // What was drawn and what the window lost go to the window together.
    rects.insert(rects.end(), exposedRects.begin(), exposedRects.end());
    exposedRects.clear();
    for (CRect& r : rects) r.bound(whole);
    // The areas are merged again, since exposures may overlap the areas just drawn.
    mergeRects(rects);
    if (rects.empty()) return;
    window->copyFrom(image, rects);
    window->flush();
}

void CFrame::processWindowEvents() {
    if (!window) return;
    // The handler exists only for this dispatch and appends exposures straight into exposedRects.
    FrameEvents events(*this, exposedRects);
    window->dispatchEvents(events);
}

void CFrame::idle() {
    // inIdle makes a nested call, such as from a timer or an event handler, return at once.
    if (inIdle) return;
    inIdle = true;
    // Events come first so input can change values, then timers, so that one redraw covers the
    // changes from both.
    processWindowEvents();
    CVSTGUITimer::fireDueTimers(platform::tickCountMs());
    redrawDirty();
    inIdle = false;
}

bool CFrame::setModalView(CView* view) {
    // A second modal view cannot replace the one already set; passing null clears it.
    if (view && modalView) return false;
    modalView = view;
    return true;
}

void CFrame::viewRemoved(CView* view) {
    if (modalView == view) modalView = nullptr;
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const int32_t& buttons) {
    if (modalView) {
        CRect area;
        // With a modal view set, a click outside its mouseable area, or any click while it is
        // hidden, is not handled at all.
        if (!modalView->isVisible() || !modalView->getMouseableArea(area).pointInside(where))
            return kMouseEventNotHandled;
        if (mouseDownView) {
            // A different button pressed during a capture is swallowed. The same button first ends
            // the stale capture through onMouseUp.
            if (pressedButton(buttons) != captureButton) return kMouseEventHandled;
            CPoint point = where;
            onMouseUp(point, buttons);
        }
        CView* view = modalView;
        const CMouseEventResult result = view->onMouseDown(where, buttons);
        // The capture is kept only when the view handled the click and is still a child.
        if (result == kMouseEventHandled && isChild(view)) {
            mouseDownView = view;
            captureButton = pressedButton(buttons);
        }
        return result;
    }
    return CViewContainer::onMouseDown(where, buttons);
}

bool CFrame::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CFrame") == 0) || CViewContainer::isTypeOf(name);
}
