// The standalone window: a top-level X11 window that is the editor's parent,
// closed by the window manager's close button, and saved as a PNG on request.
#pragma once

#include <string>

// Xlib types only; its macros stay out of the other files.
typedef struct _XDisplay Display;

namespace standalone {

class EditorWindow {
public:
    EditorWindow() = default;
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // Connects to $DISPLAY and shows a fixed-size window. Answers false and a one-line reason.
    bool open(int width, int height, const std::string& title, std::string* error);
    // The X11 window id a plug-in's editor takes as its parent.
    unsigned long window() const { return window_; }
    int connectionFd() const;
    // Handles what arrived for the window; false once the user asked to close it.
    bool pump();
    // Writes what the window shows, its child windows included, as a PNG.
    bool saveScreenshot(const std::string& path, std::string* error);

private:
    Display* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long deleteAtom_ = 0;
    unsigned long protocolsAtom_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace standalone
