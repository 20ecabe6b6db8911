// The editor's panel in an offscreen frame, fed by an effect made of plain
// values: the way another plug-in format feeds the same editor from its ports.
#pragma once

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "editor/orbisto_editor.h"
#include "editor/orbisto_editor_effect.h"
#include "gui/cframe.h"

// Values in the editor's domain; records what the editor asks of it.
class FakeEditorEffect : public OrbistoEditorEffect {
public:
    float editorValues[16] = {};
    float realValues[16] = {};
    std::atomic<int32_t> counter{0};
    int32_t count = 1;
    struct Call {
        std::string what;
        int32_t index;
        float value;
    };
    std::vector<Call> calls;

    float getEditorValue(int32_t i) override { return inRange(i) ? editorValues[i] : 0.0f; }
    float getParameterValue(int32_t i) override { return inRange(i) ? realValues[i] : 0.0f; }
    float getParameterMin(int32_t) override { return 0.0f; }
    float getParameterMax(int32_t) override { return 1.0f; }
    void getValueStrings(int32_t, std::vector<std::string>& list) override { list.clear(); }
    void getParameterDisplay(int32_t i, char* text) override { std::strcpy(text, i == 0 ? "1.00" : ""); }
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
    void getDisplayState(float*, float*, float*, float*, float*, float*, float*, float*,
                         float*) override {}

private:
    static bool inRange(int32_t i) { return i >= 0 && i < 16; }
};

class OffscreenEditor : public OrbistoEditor {
public:
    explicit OffscreenEditor(OrbistoEditorEffect* effect = nullptr) : OrbistoEditor(effect) {}
    void openOffscreen() {
        attachFrame(new CFrame(CRect(0, 0, rect.right, rect.bottom), nullptr, this));
    }
};
