// CViewContainer: a view that owns child views, draws them in order and routes the mouse.
#pragma once

#include <vector>

#include "gui/ccolor.h"
#include "gui/cview.h"

class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr);
    ~CViewContainer() override;
    CViewContainer(const CViewContainer&) = delete;
    CViewContainer& operator=(const CViewContainer&) = delete;

    // Takes over the caller's reference; later views draw above earlier ones.
    virtual bool addView(CView* view);
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int32_t getNbViews() const { return static_cast<int32_t>(children.size()); }
    CView* getView(int32_t index) const;

    void setBackgroundColor(const CColor& color) { backgroundColor = color; }
    CColor getBackgroundColor() const { return backgroundColor; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // Paints the background picture (or colour) under `rect`, in container coordinates.
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);

    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;

    // A child that grew is drawn last and takes the mouse first until it shrinks
    // back inside the rectangle it grew from.
    void childSizeChanged(CView* child, const CRect& oldSize) override;
    bool isRaised(const CView* view) const;
    // The child that took the last mouse-down while its button is held.
    CView* getMouseDownView() const { return mouseDownView; }

    bool isDirty() const override;
    void setDirty(bool state = true) override;
    bool isTypeOf(const char* name) const override;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

    // Every visible dirty view with its rectangle in frame coordinates.
    struct DirtyView {
        CView* view;
        CRect rect;
    };
    void collectDirtyViews(std::vector<DirtyView>& out, const CPoint& origin) const;

protected:
    // Children from the top of the drawing order down: raised ones first.
    template <typename F>
    bool forEachTopDown(F&& f) const;
    void forgetChild(CView* view);
    // The mouse button that started the capture (kLButton, kMButton or kRButton).
    static int32_t pressedButton(int32_t buttons);

    struct Raised {
        CView* view;
        CRect restingSize;  // the rectangle before it grew
    };
    std::vector<CView*> children;
    std::vector<Raised> raised;
    // Capture: the view that took a press gets every move and the release of
    // that button, wherever the pointer is.
    CView* mouseDownView = nullptr;
    int32_t captureButton = 0;
    CColor backgroundColor = kBlackCColor;
};
