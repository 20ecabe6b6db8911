// The parameters as LV2 control ports, derived from the parameter set.
#include "lv2/port_map.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "params/note_values.h"

namespace orbisto_lv2 {

namespace {

using P = OrbistoParameterManager;

// The note values a synced Rate can take; the table's last entry repeats the one before.
constexpr int32_t kNoteChoices = note_values::kNumNoteValues - 1;

// Start Phase, Phase Offset and Bias show whole numbers but the audio path
// reads their normalized values, so a host moving them moves the sound
// smoothly: their ports are continuous, as the parameters are to a host.
bool readsNormalized(int32_t parameter) {
    return parameter == P::kStartPhase || parameter == P::kPhaseOffset || parameter == P::kBias;
}

// Any label other than these five gives an empty unit.
std::string unitOf(const std::string& label) {
    if (label == "Hz") return "hz";
    if (label == "%") return "pc";
    if (label == "Deg") return "degree";
    if (label == "dB") return "db";
    if (label == "msec") return "ms";
    return "";
}

// Spaces become underscores and letters are lowercased; other characters are kept. For example,
// "Tempo Sync" gives "tempo_sync".
std::string symbolOf(const std::string& name) {
    std::string symbol;
    for (char c : name) {
        if (c == ' ') symbol += '_';
        else symbol += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return symbol;
}

// Only trailing spaces are removed.
std::string trimmed(const char* text) {
    std::string s(text);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool hasDigit(const std::string& text) {
    return text.find_first_of("0123456789") != std::string::npos;
}

// Floats in value order as integers, so a search can step through them.
int64_t orderedKey(float f) {
    // For non-negative floats the bit patterns already rise with the value. Negative floats map to
    // minus their magnitude bits, so -0.0 and +0.0 both give 0. For example, 1.0f gives 0x3F800000
    // and -1.0f gives -0x3F800000. Adjacent keys are adjacent floats.
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits >= 0 ? int64_t(bits) : -int64_t(bits & 0x7FFFFFFF);
}

// The inverse of `orderedKey`; key 0 gives +0.0, and a negative key sets the sign bit on its
// magnitude.
float fromOrderedKey(int64_t key) {
    const int32_t bits = key >= 0 ? static_cast<int32_t>(key)
                                  : static_cast<int32_t>(uint32_t(-key) | 0x80000000u);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

ControlPortInfo outputInfo(uint32_t index, const char* symbol, const char* name, float minimum,
                           float maximum, PortKind kind) {
    ControlPortInfo info;
    info.index = index;
    info.symbol = symbol;
    info.name = name;
    info.minimum = minimum;
    info.maximum = maximum;
    info.kind = kind;
    return info;
}

}  // namespace

// Built once on first use and shared read-only afterwards.
const PortMap& PortMap::instance() {
    static const PortMap map;
    return map;
}

PortMap::PortMap() {
    // `synced_` holds Rate in note-value mode and serves only the Sync Rate port; `free_` serves
    // every parameter port.
    synced_.setSync(P::kRate, true);
    for (int32_t i = 0; i < kNumParameters; ++i) {
        ControlPortInfo& info = inputs_[i];
        info.index = static_cast<uint32_t>(i);
        info.parameter = i;
        info.name = free_.getName(i);
        info.symbol = symbolOf(info.name);
        info.minimum = free_.getMin(i);
        info.maximum = free_.getMax(i);
        const P::Definition& d = P::kDefinitions[i];
        info.unit = unitOf(d.label);
        info.logarithmic = d.type == kParamHzOrNote || d.type == kParamLogarithmic;
        int32_t choices = 0;
        const char* const* names = P::choiceNames(i, &choices);
        // The first match decides the kind: switch, then a parameter with choice names, then an
        // integer that is not read normalized.
        if (d.type == kParamSwitch) {
            info.kind = PortKind::kToggle;
        } else if (choices > 0) {
            info.kind = PortKind::kEnumeration;
            for (int32_t c = 0; c < choices; ++c)
                info.scalePoints.push_back({static_cast<float>(c), names[c]});
        } else if (d.type == kParamInteger && !readsNormalized(i)) {
            info.kind = PortKind::kInteger;
            // A top value the effect shows in words ("INF") is worth naming.
            OrbistoParameterManager probe;
            probe.setValue(i, info.maximum);
            char text[32] = "";
            probe.getDisplay(i, text, 8);
            const std::string shown = trimmed(text);
            if (!hasDigit(shown)) info.scalePoints.push_back({info.maximum, shown});
        }
    }

    ControlPortInfo& note = inputs_[kRateNotePort];
    note.index = kRateNotePort;
    note.parameter = P::kRate;
    note.name = "Sync Rate";
    note.symbol = "sync_rate";
    note.minimum = 0.0f;
    // The repeated last table entry is left out of the range, so the port runs over 0 to
    // `kNoteChoices` - 1.
    note.maximum = static_cast<float>(kNoteChoices - 1);
    note.kind = PortKind::kEnumeration;
    for (int32_t c = 0; c < kNoteChoices; ++c)
        note.scalePoints.push_back({static_cast<float>(c), trimmed(note_values::kDisplayNames[c])});

    const auto out = [this](uint32_t port, const char* symbol, const char* name, float minimum,
                            float maximum, PortKind kind) {
        // Output ports are stored relative to `kFirstOutputPort`.
        outputs_[port - kFirstOutputPort] = outputInfo(port, symbol, name, minimum, maximum, kind);
    };
    out(kInputLevelLPort, "input_level_l", "Input Level L", 0.0f, 1.0f, PortKind::kContinuous);
    out(kInputLevelRPort, "input_level_r", "Input Level R", 0.0f, 1.0f, PortKind::kContinuous);
    out(kOutputLevelLPort, "output_level_l", "Output Level L", 0.0f, 1.0f, PortKind::kContinuous);
    out(kOutputLevelRPort, "output_level_r", "Output Level R", 0.0f, 1.0f, PortKind::kContinuous);
    out(kGainLPort, "gain_l", "Gain L", 0.0f, 1.0f, PortKind::kContinuous);
    out(kGainRPort, "gain_r", "Gain R", 0.0f, 1.0f, PortKind::kContinuous);
    out(kPhasePort, "phase", "Phase", 0.0f, 1.0f, PortKind::kContinuous);
    out(kOffsetPhasePort, "offset_phase", "Offset Phase", 0.0f, 1.0f, PortKind::kContinuous);
    out(kThresholdPort, "threshold_level", "Threshold Level", -1.0f, 1.0f, PortKind::kContinuous);
    out(kTrigCounterPort, "trig_counter", "Trig Counter", 0.0f, 16.0f, PortKind::kInteger);
    out(kTrigTotalPort, "trig_total", "Trig Total", 1.0f, 16.0f, PortKind::kInteger);
    out(kLearnPort, "learn_parameter", "Learn Parameter", -1.0f,
        static_cast<float>(kNumParameters - 1), PortKind::kInteger);
}

// The value is first clamped to the port's range. The note port converts through the synced
// manager; every other port converts through `free_` with its parameter.
float PortMap::toNormalized(uint32_t port, float value) const {
    const ControlPortInfo& info = inputs_[port];
    if (value < info.minimum) value = info.minimum;
    if (value > info.maximum) value = info.maximum;
    if (port == kRateNotePort) return synced_.valueToNormalized(P::kRate, value);
    return free_.valueToNormalized(info.parameter, value);
}

float PortMap::naturalValue(uint32_t port, float normalized) const {
    if (port == kRateNotePort) {
        const float index = synced_.normalizedToValue(P::kRate, normalized);
        // The synced conversion can land on the repeated last entry, so the result is clamped to
        // the port's maximum.
        return index > inputs_[port].maximum ? inputs_[port].maximum : index;
    }
    return free_.normalizedToValue(inputs_[port].parameter, normalized);
}

float PortMap::valueFor(uint32_t port, float normalized) const {
    const ControlPortInfo& info = inputs_[port];
    const float natural = naturalValue(port, normalized);
    // Stepped ports take their natural value, and so does a continuous port whose value maps back
    // to exactly `normalized`.
    if (info.kind != PortKind::kContinuous || toNormalized(port, natural) == normalized)
        return natural;
    // toNormalized never falls as the value rises: find the first value that
    // reaches `normalized`, then take it or the one before, whichever is closer.
    int64_t lo = orderedKey(info.minimum);
    int64_t hi = orderedKey(info.maximum);
    // A binary search over the float keys between the port's minimum and maximum. It keeps `lo` at
    // the first float whose normalized value is not below the target.
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (toNormalized(port, fromOrderedKey(mid)) < normalized) lo = mid + 1;
        else hi = mid;
    }
    const float above = fromOrderedKey(lo);
    // At the minimum there is no float below, so both candidates are the same value. On a tie the
    // value above is chosen.
    const float below = fromOrderedKey(lo > orderedKey(info.minimum) ? lo - 1 : lo);
    const float errorAbove = std::fabs(toNormalized(port, above) - normalized);
    const float errorBelow = std::fabs(toNormalized(port, below) - normalized);
    return errorBelow < errorAbove ? below : above;
}

}  // namespace orbisto_lv2
