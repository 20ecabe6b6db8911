// CView: a rectangle on the frame that draws itself and may take the mouse.
#pragma once

#include "gui/cbase_object.h"
#include "gui/geometry.h"
#include "gui/mouse.h"
#include "host/vst_abi.h"

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    CView(const CView& other);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& /*updateRect*/) { draw(context); }

    virtual CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons);
    virtual bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons);
    // 1 when handled, -1 when not.
    virtual int32_t onKeyDown(VstKeyCode& key);
    virtual int32_t onKeyUp(VstKeyCode& key);

    virtual void setDirty(bool state = true) { dirty = state; }
    virtual bool isDirty() const { return dirty; }
    // Asks for a redraw at the next idle.
    virtual void invalid() { setDirty(true); }

    virtual void setVisible(bool state);
    bool isVisible() const { return visible; }
    // A hidden view normally leaves its place to what lies beneath; one that
    // answers true keeps being drawn (its draw shows the hidden look) but
    // still takes no mouse.
    virtual bool isDrawnWhenHidden() const { return false; }
    virtual void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    virtual void setTransparency(bool state) { transparencyEnabled = state; }
    bool getTransparency() const { return transparencyEnabled; }

    // A view that grows past its rectangle is drawn above its siblings until it
    // shrinks back; the area it leaves is redrawn.
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    CRect& getViewSize(CRect& rect) const {
        rect = size;
        return rect;
    }
    const CRect& getViewSize() const { return size; }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    CRect& getMouseableArea(CRect& rect) const {
        rect = mouseableArea;
        return rect;
    }
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return pBackground; }

    virtual bool isTypeOf(const char* name) const;
    // A copy of this view for another frame, or null when the class has none.
    virtual CView* newCopy() const { return nullptr; }

    // `rect` in this view's parent coordinates, moved to the frame's coordinates.
    CRect toFrame(const CRect& rect) const;
    // Told by a child whose rectangle changed from `oldSize`; containers override.
    virtual void childSizeChanged(CView* /*child*/, const CRect& /*oldSize*/) {}

    // Called by the container that takes or gives up this view.
    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    bool isAttached() const { return attachedFlag; }
    CFrame* getFrame() const { return pParentFrame; }
    CView* getParentView() const { return pParentView; }
    void setFrame(CFrame* frame) { pParentFrame = frame; }

protected:
    CRect size;
    CRect mouseableArea;
    CFrame* pParentFrame = nullptr;
    CView* pParentView = nullptr;
    CBitmap* pBackground = nullptr;
    bool dirty = false;
    bool visible = true;
    bool mouseEnabled = true;
    bool transparencyEnabled = false;
    bool attachedFlag = false;
};
