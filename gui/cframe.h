// CFrame: the top view, an X11 child window of the host's window on its own
// Display connection (or offscreen when there is no window), driven by idle.
#pragma once

#include <cairo.h>

#include <vector>

#include "gui/cview_container.h"

class CDrawContext;
class VSTGUIEditorInterface;
class CFrameWindow;

class CFrame : public CViewContainer {
public:
    // `systemWindow` is the host's parent X11 window; null makes an offscreen
    // frame that draws only into its image (tests, rendering).
    CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // Processes pending window events, fires due timers and redraws what changed.
    virtual void idle();
    // True when the window was created (or the frame is offscreen by request).
    bool isValid() const { return valid; }
    void* getSystemWindow() const { return systemWindow; }
    // The frame's own X11 window; 0 when offscreen or once the server reported
    // it destroyed (with its parent, by the host).
    unsigned long getX11Window() const;

    VSTGUIEditorInterface* getEditor() const { return editor; }
    virtual int32_t getKnobMode() const;
    void beginEdit(int32_t index);
    void endEdit(int32_t index);

    // A context drawing into the frame's image; the caller forgets it.
    CDrawContext* createDrawContext();
    // Copies `rect` of the frame's image to the window.
    void present(const CRect& rect);
    // Draws every dirty view and invalidated area once, the overlapping ones
    // merged, then copies what changed (and what the window lost) to the window.
    void redrawDirty();
    // `rect` in frame coordinates is drawn again at the next idle.
    void invalidRect(const CRect& rect);
    void invalid() override { invalidRect(size); }
    // The image every drawing goes to first; tests read its pixels.
    cairo_surface_t* getImage() const { return image; }

    // While a modal view is set, only it receives the mouse.
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }
    // Forgets any pointer to a view leaving the frame.
    virtual void viewRemoved(CView* view);

    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;

private:
    void processWindowEvents();

    void* systemWindow;
    VSTGUIEditorInterface* editor;
    cairo_surface_t* image = nullptr;
    CFrameWindow* window = nullptr;
    std::vector<CRect> invalidRects;
    std::vector<CRect> exposedRects;  // shown again from the image, not redrawn
    CView* modalView = nullptr;
    bool valid = false;
    bool inIdle = false;
};
