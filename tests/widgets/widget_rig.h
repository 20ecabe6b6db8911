// A small effect, host and editor for driving widgets: a synthetic bitmap
// font, an effect whose display texts and labels tests set, and an editor
// whose frame (offscreen, or in a window) hosts the widget under test. Every
// gesture, value report and host request lands in one log.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "editor/chighlight_frame.h"
#include "gui/cdraw_context.h"
#include "host/audio_effect_x.h"
#include "tests/gui/fixture_resources.h"
#include "widgets/aeff_gui_editor.h"
#include "widgets/cfontrast_resource.h"
#include "widgets/ckr_control_listener.h"

namespace rig {

inline std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

constexpr int32_t kFontId = 30100;
constexpr int32_t kGlyphHeight = 20;
constexpr int32_t kDigitAdvance = 10;

// Digits 10 pixels wide, "." 4, letters 8, space 5; every cell solid white.
inline void addFont(fixtures::Resources& res, int32_t id = kFontId) {
    std::vector<fixtures::GlyphRecord> records = {{32, 1, 1, 0, kGlyphHeight, 0, 5}};
    cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 512);
    auto cell = [&](char c, int x, int y, int w) {
        records.push_back({static_cast<uint16_t>(static_cast<unsigned char>(c)),
                           static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                           static_cast<uint16_t>(w), kGlyphHeight, 0, static_cast<uint16_t>(w)});
        fixtures::fillRect(atlas, x, y, w, kGlyphHeight, 1, 1, 1);
    };
    for (int i = 0; i < 10; ++i) cell(static_cast<char>('0' + i), 10 + i * 11, 1, kDigitAdvance);
    cell('.', 130, 1, 4);
    cell('-', 140, 1, 6);
    cell('/', 150, 1, 6);
    cell('%', 160, 1, 8);
    for (int i = 0; i < 26; ++i) {
        cell(static_cast<char>('a' + i), 1 + i * 9, 30, 8);
        cell(static_cast<char>('A' + i), 1 + i * 9, 60, 8);
    }
    res.addPicture(id, atlas);
    res.add("FONTRAST_MAP", id, fixtures::glyphMap(records, kGlyphHeight));
}

struct Log {
    static std::vector<std::string>& lines() {
        static std::vector<std::string> all;
        return all;
    }
    static void add(const std::string& line) { lines().push_back(line); }
};

// Display texts and labels come from `display` and `label`; host requests are logged.
struct TextEffect : AudioEffectX {
    static constexpr int32_t kParams = 16;
    std::string display[kParams];
    std::string label[kParams];
    float params[kParams] = {};

    static intptr_t host(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
        if (opcode == audioMasterBeginEdit) Log::add("host begin " + std::to_string(index));
        if (opcode == audioMasterEndEdit) Log::add("host end " + std::to_string(index));
        if (opcode == audioMasterAutomate)
            Log::add("host automate " + std::to_string(index) + " " + number(opt));
        return opcode == audioMasterVersion ? 2400 : 0;
    }
    TextEffect() : AudioEffectX(host, 1, kParams) {}
    void processReplacing(float**, float**, int32_t) override {}
    void setParameter(int32_t i, float v) override {
        if (i >= 0 && i < kParams) params[i] = v;
    }
    float getParameter(int32_t i) override { return i >= 0 && i < kParams ? params[i] : 0; }
    void getParameterDisplay(int32_t i, char* text) override {
        std::snprintf(text, 64, "%s", i >= 0 && i < kParams ? display[i].c_str() : "");
    }
    void getParameterLabel(int32_t i, char* text) override {
        std::snprintf(text, 64, "%s", i >= 0 && i < kParams ? label[i].c_str() : "");
    }
};

// Relays control values to the effect as automation (normalized), as the
// plug-in's editor does, and logs what the controls report.
struct RigEditor : AEffGUIEditor, CKRControlListener {
    RigEditor(AudioEffect* fx, CCoord width, CCoord height) : AEffGUIEditor(fx) {
        rect.right = static_cast<int16_t>(width);
        rect.bottom = static_cast<int16_t>(height);
    }
    ~RigEditor() override { close(); }
    // Null: an offscreen frame.
    bool open(void* window) override {
        close();
        frame = new CHighlightFrame(CRect(0, 0, rect.right, rect.bottom), window, this);
        AEffEditor::open(window);
        return frame->isValid();
    }
    void close() override {
        if (frame) frame->forget();
        frame = nullptr;
        AEffEditor::close();
    }
    CHighlightFrame* highlightFrame() const { return static_cast<CHighlightFrame*>(frame); }

    void valueChanged(CControl* c) override {
        Log::add("value " + std::to_string(c->getTag()) + " " + number(c->getValue()));
        if (effect) effect->setParameterAutomated(c->getTag(), c->getValueNormalized());
    }
    void controlBeginEdit(CControl* c) override {
        Log::add("begin " + std::to_string(c->getTag()));
    }
    void controlEndEdit(CControl* c) override { Log::add("end " + std::to_string(c->getTag())); }
};

// One effect, its editor open offscreen (width × height), the font, and mouse helpers.
struct Rig {
    fixtures::Resources res;
    TextEffect* effect = new TextEffect;
    RigEditor* editor;
    CFontrastResource* font = nullptr;

    explicit Rig(CCoord width = 200, CCoord height = 120) {
        addFont(res);
        font = new CFontrastResource(kFontId, 0);
        editor = new RigEditor(effect, width, height);  // owned by the effect
        editor->open(nullptr);
        Log::lines().clear();
    }
    ~Rig() {
        editor->close();
        font->forget();
        delete effect;
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    CHighlightFrame* frame() const { return editor->highlightFrame(); }
    std::vector<std::string>& log() const { return Log::lines(); }
    // Only the lines that start with `prefix`.
    std::vector<std::string> logOf(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : Log::lines())
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }

    void down(CPoint p, int32_t buttons = kLButton) { frame()->onMouseDown(p, buttons); }
    void move(CPoint p, int32_t buttons = kLButton) { frame()->onMouseMoved(p, buttons); }
    void up(CPoint p, int32_t buttons = kLButton) { frame()->onMouseUp(p, buttons); }
    void drag(CPoint from, const std::vector<CPoint>& path, int32_t buttons = kLButton) {
        down(from, buttons);
        for (const CPoint& p : path) move(p, buttons);
        up(path.empty() ? from : path.back(), buttons);
    }
    // Redraws what changed into the frame's image; pixels as 0xAARRGGBB.
    void redraw() { frame()->redrawDirty(); }
    uint32_t pixel(int x, int y) const { return fixtures::pixel(frame()->getImage(), x, y); }
};

}  // namespace rig
