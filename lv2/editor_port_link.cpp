// EditorPortLink: port values in, the panel's edits out as port writes.
#include "lv2/editor_port_link.h"

#include <cmath>

#include "editor/orbisto_editor.h"
#include "engine/factory_programs.h"
#include "lv2/port_map.h"

namespace orbisto_lv2 {

namespace {

using P = OrbistoParameterManager;

// Hosts give parameter texts room for 8 characters and the terminating zero.
constexpr int32_t kParamTextLength = 8;

// A whole number a read-only port reports, or `fallback` for anything else.
int32_t wholeNumber(float value, int32_t lowest, int32_t highest, int32_t fallback) {
    if (!(value >= static_cast<float>(lowest) && value <= static_cast<float>(highest)))
        return fallback;
    return static_cast<int32_t>(std::lround(value));
}

}  // namespace

EditorPortLink::EditorPortLink(Output& output) : output_(output), map_(PortMap::instance()) {
    const FactoryProgram& program = kFactoryPrograms[0];
    for (uint32_t port = 0; port < kNumControlInputs; ++port)
        ports_[port] = map_.valueFor(port, program.values[parameterOfPort(port)]);
    for (int32_t i = 0; i < kNumParameters; ++i)
        if (i != P::kRate) params_.setNormalized(i, map_.toNormalized(i, ports_[i]));
    params_.setSync(P::kRate, synced());
    const uint32_t ratePort = portOfParameter(P::kRate, synced());
    params_.setNormalized(P::kRate, map_.toNormalized(ratePort, ports_[ratePort]));
    display_[kThresholdPort - kFirstOutputPort] = -1.0f;
    total_ = static_cast<int32_t>(params_.getValue(P::kTrigCount));
}

bool EditorPortLink::synced() const { return params_.getValue(P::kTempoSync) == 1.0f; }

void EditorPortLink::apply(int32_t parameter, float normalized) {
    params_.setNormalized(parameter, normalized);
    if (parameter == P::kTempoSync) {
        // Rate comes from the port of the new mode, as in the plug-in.
        const bool on = synced();
        params_.setSync(P::kRate, on);
        const uint32_t ratePort = portOfParameter(P::kRate, on);
        params_.setNormalized(P::kRate, map_.toNormalized(ratePort, ports_[ratePort]));
        show(P::kRate);
    }
    show(parameter);
}

void EditorPortLink::show(int32_t parameter) {
    if (editor_) editor_->setParameter(parameter, getEditorValue(parameter));
}

void EditorPortLink::portChanged(uint32_t port, float value) {
    if (std::isnan(value)) return;
    if (port >= kNumControlInputs) return outputChanged(port, value);
    const int32_t parameter = parameterOfPort(port);
    if (held_[parameter]) return;  // the user's gesture holds it
    const ControlPortInfo& info = map_.input(port);
    ports_[port] = std::fmin(std::fmax(value, info.minimum), info.maximum);
    // The Rate port of the other mode only waits for Tempo Sync to switch.
    if (port != portOfParameter(parameter, synced())) return;
    apply(parameter, map_.toNormalized(port, ports_[port]));
}

void EditorPortLink::outputChanged(uint32_t port, float value) {
    if (port < kTrigCounterPort) {
        if (port >= kFirstOutputPort) display_[port - kFirstOutputPort] = value;
        return;
    }
    int32_t counter = counter_, total = total_, learn = learn_;
    switch (port) {
        case kTrigCounterPort: counter = wholeNumber(value, 0, 99, counter_); break;
        case kTrigTotalPort: total = wholeNumber(value, 1, 99, total_); break;
        case kLearnPort: learn = wholeNumber(value, -1, kNumParameters - 1, -1); break;
        default: return;
    }
    // Hosts may report outputs every cycle: only a change reaches the panel.
    if (counter != counter_ || total != total_) {
        counter_ = counter;
        total_ = total;
        if (editor_) editor_->updateCountDisplay(counter_, total_);
    }
    if (learn != learn_) {
        learn_ = learn;
        if (editor_) editor_->highlight(learn_, learn_ >= 0);
    }
}

void EditorPortLink::parameterChanged(int32_t parameter, float normalized, uint32_t port,
                                      float value) {
    if (!isParameter(parameter) || !(normalized >= 0.0f && normalized <= 1.0f) ||
        std::isnan(value) || port >= kNumControlInputs || parameterOfPort(port) != parameter)
        return;
    // The user's gesture wins: its next write sets the plug-in again.
    if (held_[parameter]) return;
    if (ports_[port] != value) {
        ports_[port] = value;
        output_.writePort(port, value);
    }
    // Rate's message may name the other mode's port when Tempo Sync changes in
    // the same block (Rate is reported first): that port waits for the switch.
    if (port == portOfParameter(parameter, synced())) apply(parameter, normalized);
}

float EditorPortLink::getEditorValue(int32_t index) {
    if (!isParameter(index)) return 0.0f;
    return params_.isRealValued(index) ? params_.getValue(index) : params_.getNormalized(index);
}

float EditorPortLink::getParameterValue(int32_t index) {
    return isParameter(index) ? params_.getValue(index) : 0.0f;
}

float EditorPortLink::getParameterMin(int32_t index) {
    return isParameter(index) ? params_.getMin(index) : 0.0f;
}

float EditorPortLink::getParameterMax(int32_t index) {
    return isParameter(index) ? params_.getMax(index) : 1.0f;
}

void EditorPortLink::getValueStrings(int32_t index, std::vector<std::string>& list) {
    if (isParameter(index)) params_.getValueStrings(index, list);
    else list.clear();
}

void EditorPortLink::getParameterDisplay(int32_t index, char* text) {
    if (!text) return;
    *text = 0;
    if (isParameter(index)) params_.getDisplay(index, text, kParamTextLength);
}

void EditorPortLink::getParameterLabel(int32_t index, char* label) {
    if (!label) return;
    *label = 0;
    if (isParameter(index)) params_.getLabel(index, label, kParamTextLength);
}

void EditorPortLink::setParameterAutomated(int32_t index, float value) {
    if (!isParameter(index) || std::isnan(value)) return;
    // The editor's domain: real units for the parameters shown in units.
    float normalized = params_.isRealValued(index) ? params_.valueToNormalized(index, value) : value;
    normalized = std::fmin(std::fmax(normalized, 0.0f), 1.0f);
    const uint32_t port = portOfParameter(index, synced());
    const float written = map_.valueFor(port, normalized);
    ports_[port] = written;
    output_.writePort(port, written);
    // What the plug-in makes of the port value: for a stepped port, its step.
    apply(index, map_.toNormalized(port, written));
}

bool EditorPortLink::beginEdit(int32_t index) {
    if (!isParameter(index)) return false;
    held_[index] = true;
    heldPort_[index] = portOfParameter(index, synced());
    return output_.touchPort(heldPort_[index], true);
}

bool EditorPortLink::endEdit(int32_t index) {
    if (!isParameter(index) || !held_[index]) return false;
    held_[index] = false;
    return output_.touchPort(heldPort_[index], false);
}

void EditorPortLink::startMidiLearn(int32_t index) {
    if (isParameter(index)) output_.sendStartLearn(index);
}

void EditorPortLink::resetTrigCounter() {
    // The plug-in's counter output confirms it a cycle later.
    counter_ = 0;
    output_.sendResetCounter();
}

void EditorPortLink::getDisplayState(float* inL, float* inR, float* outL, float* outR,
                                     float* gainL, float* gainR, float* phase,
                                     float* offsetPhase, float* threshold) {
    float* const targets[kDisplayValues] = {inL,   inR,   outL,        outR,     gainL,
                                            gainR, phase, offsetPhase, threshold};
    for (uint32_t i = 0; i < kDisplayValues; ++i)
        if (targets[i]) *targets[i] = display_[i];
}

}  // namespace orbisto_lv2
