// The LV2 face of Orbisto that the DSP and its user interface share: URIs,
// port indices and the messages they exchange.
//
// Ports. Control inputs 0..15 are the effect's 16 parameters in its own order
// (port i is parameter i), with Rate in Hz; port 16 is Rate as a note value,
// used while Tempo Sync is on. Then the read-only outputs the panel shows,
// the two atom ports, and the audio ports last, so every index below is the
// same in the stereo and the mono plug-in.
//
// Messages (atom:Object events; the keys below are properties of the object):
//   UI -> DSP, on the control port (atom:eventTransfer):
//     StartLearn     { parameter: Int }   learn a controller for the parameter,
//                                         or forget its controllers when it is
//                                         the one being learned already (done
//                                         on the host's worker thread when
//                                         there is one: the learn state shows
//                                         a block or so later)
//     ResetCounter   { }                  sets the trigger counter back to 0
//     StateRequest   { }                  asks for a ParameterChange of every
//                                         parameter (sent when the UI opens)
//   DSP -> UI, on the notify port:
//     ParameterChange { parameter: Int, normalized: Float, port: Int, value: Float }
//       a parameter now holds a value its control port does not show (a
//       learned MIDI controller moved it), or the answer to StateRequest.
//       `port` is the control input that shows the parameter (for Rate, the
//       port of the current mode) and `value` the port value that sets
//       exactly `normalized` (for a stepped port, its step); writing it to
//       that port tells the host, and the DSP takes that write as no change.
// The learn highlight and the trigger counter travel as control outputs.
//
// The UI (ORBISTO_LV2_UI_URI, an X11 UI serving both plug-ins) is the same
// panel as the VST 2.4 editor. It reads the control ports through port_event,
// writes the control inputs (Rate to the port of the current mode) and sends
// the messages above; it never reaches into the plug-in instance.
#pragma once

#include <cstdint>

#include "params/orbisto_parameter_manager.h"

#define ORBISTO_LV2_URI "urn:quillmoor:orbisto"
#define ORBISTO_LV2_STEREO_URI ORBISTO_LV2_URI ":stereo"
#define ORBISTO_LV2_MONO_URI ORBISTO_LV2_URI ":mono"
#define ORBISTO_LV2_UI_URI ORBISTO_LV2_URI ":ui"
// Factory presets: <plug-in URI>:preset:NN, NN the program number from 01.
#define ORBISTO_LV2_PRESET_INFIX ":preset:"

// The message vocabulary.
#define ORBISTO_LV2_NS ORBISTO_LV2_URI "#"
#define ORBISTO_LV2__StartLearn ORBISTO_LV2_NS "StartLearn"
#define ORBISTO_LV2__ResetCounter ORBISTO_LV2_NS "ResetCounter"
#define ORBISTO_LV2__StateRequest ORBISTO_LV2_NS "StateRequest"
#define ORBISTO_LV2__ParameterChange ORBISTO_LV2_NS "ParameterChange"
#define ORBISTO_LV2__parameter ORBISTO_LV2_NS "parameter"
#define ORBISTO_LV2__normalized ORBISTO_LV2_NS "normalized"
#define ORBISTO_LV2__port ORBISTO_LV2_NS "port"
#define ORBISTO_LV2__value ORBISTO_LV2_NS "value"

// The bundle's files.
#define ORBISTO_LV2_BUNDLE "Orbisto.lv2"
#define ORBISTO_LV2_DSP_BINARY "orbisto_dsp.so"
#define ORBISTO_LV2_UI_BINARY "orbisto_ui.so"

namespace orbisto_lv2 {

constexpr int32_t kNumParameters = OrbistoParameterManager::kNumParameters;

enum Port : uint32_t {
    // Control inputs 0..15: parameter i (Rate in Hz while free).
    kRatePort = 0,
    kTempoSyncPort = 1,
    kRateNotePort = 16,  // Rate as a note-value index 0..17 while Tempo Sync is on
    kNumControlInputs = 17,

    // Control outputs: the pan display's values (getDisplayState) ...
    kInputLevelLPort = 17,
    kInputLevelRPort,
    kOutputLevelLPort,
    kOutputLevelRPort,
    kGainLPort,
    kGainRPort,
    kPhasePort,
    kOffsetPhasePort,
    kThresholdPort,  // -1 unless the trigger source is "audio"
    // ... the trigger counter and its total, and the parameter being learned.
    kTrigCounterPort,
    kTrigTotalPort,
    kLearnPort,  // -1 while no learn is listening
    kFirstOutputPort = kInputLevelLPort,
    kNumControlOutputs = kLearnPort - kInputLevelLPort + 1,

    kControlPort = 29,  // atom input: MIDI, time:Position, UI messages
    kNotifyPort = 30,   // atom output: messages to the UI
    kFirstAudioPort = 31,
};

// Audio ports: stereo in_l, in_r, out_l, out_r; mono in, out_l, out_r.
constexpr uint32_t audioInputs(bool mono) { return mono ? 1 : 2; }
constexpr uint32_t firstAudioOutput(bool mono) { return kFirstAudioPort + audioInputs(mono); }
constexpr uint32_t numPorts(bool mono) { return firstAudioOutput(mono) + 2; }

// The control input that shows a parameter: Rate's depends on the mode.
constexpr uint32_t portOfParameter(int32_t parameter, bool synced) {
    return parameter == 0 && synced ? kRateNotePort : static_cast<uint32_t>(parameter);
}
// The parameter a control input sets, or -1.
constexpr int32_t parameterOfPort(uint32_t port) {
    return port == kRateNotePort ? 0 : (port < kNumParameters ? static_cast<int32_t>(port) : -1);
}

}  // namespace orbisto_lv2
