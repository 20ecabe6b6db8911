// The editor's panel in an offscreen frame, fed by an effect made of plain
// values: the way another plug-in format feeds the same editor from its ports.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/orbisto_editor.h"
#include "editor/orbisto_editor_effect.h"
#include "editor/chighlight_frame.h"

// Values in the editor's domain; records what the editor asks of it. Ranges
// are 0..1 and menus empty unless a test sets them.
class FakeEditorEffect : public OrbistoEditorEffect {
public:
    float editorValues[16] = {};
    float realValues[16] = {};
    float minimum[16] = {};
    float maximum[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::vector<std::string> valueStrings[16];
    std::string displayTexts[16];
    std::atomic<int32_t> counter{0};
    int32_t count = 1;
    // What getDisplayState answers, in its order; another thread may write them.
    std::atomic<float> displayState[9] = {};
    struct Call {
        std::string what;
        int32_t index;
        float value;
    };
    std::vector<Call> calls;

    FakeEditorEffect() { displayTexts[0] = "1.00"; }

    float getEditorValue(int32_t i) override { return inRange(i) ? editorValues[i] : 0.0f; }
    float getParameterValue(int32_t i) override { return inRange(i) ? realValues[i] : 0.0f; }
    float getParameterMin(int32_t i) override { return inRange(i) ? minimum[i] : 0.0f; }
    float getParameterMax(int32_t i) override { return inRange(i) ? maximum[i] : 1.0f; }
    void getValueStrings(int32_t i, std::vector<std::string>& list) override {
        list = inRange(i) ? valueStrings[i] : std::vector<std::string>{};
    }
    void getParameterDisplay(int32_t i, char* text) override {
        std::snprintf(text, 9, "%s", inRange(i) ? displayTexts[i].c_str() : "");
    }
    void getParameterLabel(int32_t, char* label) override { std::strcpy(label, "Hz"); }
    void setParameterAutomated(int32_t i, float v) override { calls.push_back({"automate", i, v}); }
    bool beginEdit(int32_t i) override {
        calls.push_back({"begin", i, 0.0f});
        return true;
    }
    bool endEdit(int32_t i) override {
        calls.push_back({"end", i, 0.0f});
        return true;
    }
    void startMidiLearn(int32_t i) override { calls.push_back({"learn", i, 0.0f}); }
    int32_t getTrigCounter() const override { return counter.load(); }
    int32_t getTrigCount() const override { return count; }
    void resetTrigCounter() override {
        counter = 0;
        calls.push_back({"reset", 0, 0.0f});
    }
    void getDisplayState(float* inL, float* inR, float* outL, float* outR, float* gainL,
                         float* gainR, float* phase, float* offsetPhase,
                         float* threshold) override {
        float* out[] = {inL, inR, outL, outR, gainL, gainR, phase, offsetPhase, threshold};
        for (int i = 0; i < 9; ++i)
            if (out[i]) *out[i] = displayState[i].load(std::memory_order_relaxed);
    }
    // Every level at `level`, the threshold at `threshold`.
    void setLevels(float level, float threshold = -1.0f) {
        for (int i = 0; i < 6; ++i) displayState[i] = level;
        displayState[8] = threshold;
    }
    // The lists the effect's menus show.
    void useMenuEntries() {
        valueStrings[6] = {"sine",    "duo sine", "tri sine",    "triangle", "steps",   "ramp ->",
                           "ramp <-", "wide square", "square", "diverge", "converge"};
        valueStrings[7] = {"equal power", "m500", "equal dist", "linear"};
        valueStrings[8] = {"free", "audio", "note trig", "note pos", "pan cc"};
    }

private:
    static bool inRange(int32_t i) { return i >= 0 && i < 16; }
};

class OffscreenEditor : public OrbistoEditor {
public:
    explicit OffscreenEditor(OrbistoEditorEffect* effect = nullptr) : OrbistoEditor(effect) {}
    void openOffscreen() {
        attachFrame(new CHighlightFrame(CRect(0, 0, rect.right, rect.bottom), nullptr, this));
    }
};
