// Test doubles that record what a frame and its controls report.
#pragma once

#include <string>
#include <vector>

#include "gui/ccontrol.h"
#include "gui/vstgui_editor_interface.h"

// Stands in for the editor's host side. getKnobMode answers whatever the test stored in knobMode,
// and each begin and end edit is logged as text, so a test can compare the whole sequence in
// order.
struct RecordingEditor : VSTGUIEditorInterface {
    int32_t knobMode = 0;
    std::vector<std::string> calls;
    int32_t getKnobMode() const override { return knobMode; }
    void beginEdit(int32_t index) override { calls.push_back("begin " + std::to_string(index)); }
    void endEdit(int32_t index) override { calls.push_back("end " + std::to_string(index)); }
};

struct RecordingListener : CControlListener {
    std::vector<std::string>* calls;
    int32_t modifierAnswer = 0;
    // Writes into a vector the caller owns, so that vector must outlive the listener.
    explicit RecordingListener(std::vector<std::string>* calls) : calls(calls) {}
    void valueChanged(CControl* c) override {
        // std::to_string gives six decimals and substr keeps four characters, so a value of 0.5
        // logs as "0.50" and 0.125 logs as "0.12".
        calls->push_back("value " + std::to_string(c->getTag()) + " " +
                         std::to_string(c->getValue()).substr(0, 4));
    }
    int32_t controlModifierClicked(CControl* c, int32_t buttons) override {
        calls->push_back("modifier " + std::to_string(c->getTag()) + " " +
                         std::to_string(buttons));
        // The test chooses this answer through modifierAnswer.
        return modifierAnswer;
    }
};
