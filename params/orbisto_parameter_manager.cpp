// OrbistoParameterManager: the parameter table and the effect's own value texts.
#include "params/orbisto_parameter_manager.h"

#include <cmath>
#include <iterator>

#include "params/c_locale_text.h"

using c_locale_text::copyText;
using c_locale_text::format;
using c_locale_text::truncToInt;

// Row i is registered under index i by the constructor, so rows must stay in the order of the
// Index enum. Trig Time's default equals its maximum of 20100, which is kTrigTimeInfinite, so a
// new instance starts with an endless trigger time. Each choice parameter's range matches its name
// list: Shape 0..10 has 11 names, Pan Law 0..3 has 4, and Trig Source 0..4 has 5.
const OrbistoParameterManager::Definition OrbistoParameterManager::kDefinitions[kNumParameters] = {
    {"Rate", "Rate", "Hz", 0.01f, 20.0f, 1.0f, kParamHzOrNote},
    {"Tempo Sync", "Sync", "", 0.0f, 1.0f, 0.0f, kParamSwitch},
    {"Depth", "Depth", "%", 0.0f, 100.0f, 50.0f, kParamPercent},
    {"Start Phase", "StartPhs", "Deg", 0.0f, 360.0f, 0.0f, kParamInteger},
    {"Phase Offset", "PhaseOff", "Deg", 0.0f, 360.0f, 180.0f, kParamInteger},
    {"Bias", "Bias", "", -99.0f, 99.0f, 0.0f, kParamInteger},
    {"Shape", "Shape", "", 0.0f, 10.0f, 0.0f, kParamInteger},
    {"Pan Law", "Pan Law", "", 0.0f, 3.0f, 0.0f, kParamInteger},
    {"Trig Source", "Source", "", 0.0f, 4.0f, 0.0f, kParamInteger},
    {"Trig Threshold", "Thrshold", "dB", -40.0f, 0.0f, -40.0f, kParamLinear},
    {"Trig Time", "TrigTime", "msec", 2.0f, 20100.0f, 20100.0f, kParamInteger},
    {"Trig Attack", "TrigAttk", "msec", 1.0f, 10000.0f, 1.0f, kParamInteger},
    {"Trig Decay", "TrigDecy", "msec", 100.0f, 10000.0f, 10000.0f, kParamInteger},
    {"Trig Count", "TrigCont", "", 1.0f, 16.0f, 1.0f, kParamInteger},
    {"Trig Invert", "TrigInvt", "", 0.0f, 1.0f, 0.0f, kParamSwitch},
    {"Sum Inputs", "SumInput", "", 0.0f, 1.0f, 0.0f, kParamSwitch},
};

namespace {

// A stored Shape value of k shows as kShapeNames[k], so this order fixes what each number means,
// for example 0 is "sine" and 10 is "converge".
const char* const kShapeNames[] = {"sine",    "duo sine", "tri sine",    "triangle", "steps",   "ramp ->",
                                   "ramp <-", "wide square", "square", "diverge", "converge"};
const char* const kPanLawNames[] = {"equal power", "m500", "equal dist", "linear"};
const char* const kTrigSourceNames[] = {"free", "audio", "note trig", "note pos", "pan cc"};

// getDisplay forms its text here before cutting it to the caller's length.
constexpr int32_t kDisplaySize = 30;

// Milliseconds as "002".."999", seconds as "1.00".."9.99", then "10.0".."20.0".
void formatTime(char* text, float v) {
    if (v <= 999.0f) format(text, kDisplaySize, "%03d", truncToInt(static_cast<double>(v) + 0.5));
    else if (v <= 9999.0f) format(text, kDisplaySize, "%04.2f", static_cast<double>(v) * 0.001);
    else format(text, kDisplaySize, "%04.1f", static_cast<double>(v) * 0.001);
}

}  // namespace

// Every row of kDefinitions is handed to the base class with its row position as the parameter
// index, so the table is the single source of names, ranges, defaults and types.
OrbistoParameterManager::OrbistoParameterManager() {
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const Definition& d = kDefinitions[i];
        addParameter(i, d.name, d.shortName, d.label, d.min, d.max, d.defaultValue, d.type);
    }
}

OrbistoParameterManager::~OrbistoParameterManager() = default;

// For indices other than Shape, Pan Law and Trig Source this returns null and sets the count to 0.
// The count pointer may be null when only the list is wanted.
const char* const* OrbistoParameterManager::choiceNames(int32_t index, int32_t* count) {
    const char* const* names = nullptr;
    int32_t n = 0;
    switch (index) {
        case kShape: names = kShapeNames; n = static_cast<int32_t>(std::size(kShapeNames)); break;
        case kPanLaw: names = kPanLawNames; n = static_cast<int32_t>(std::size(kPanLawNames)); break;
        case kTrigSource: names = kTrigSourceNames; n = static_cast<int32_t>(std::size(kTrigSourceNames)); break;
        default: break;
    }
    if (count) *count = n;
    return names;
}

// The conversion is 10^(dB/20). For example, -40 dB becomes 0.01 and 0 dB becomes 1.0. Every other
// parameter passes through to the base class unchanged.
float OrbistoParameterManager::getEngineValue(int32_t index) const {
    // The threshold is set in dB and compared as a linear amplitude.
    if (index == kTrigThreshold) return std::pow(10.0f, getValue(index) * 0.05f);
    return kr_paramManager::getEngineValue(index);
}

// Rate gets no unit because its text already shows either Hz digits or a note name. An endless
// Trig Time gets no unit so that "INF" stands alone.
void OrbistoParameterManager::getLabel(int32_t index, char* buf, int32_t len) const {
    const float v = getValue(index);
    switch (index) {
        case kRate: return copyText(buf, "", len);  // Hz or a note value: the text says which
        case kTrigTime:
        case kTrigAttack:
        case kTrigDecay:
            if (index == kTrigTime && v == kTrigTimeInfinite) return copyText(buf, "", len);
            return copyText(buf, v > 999.0f ? "s" : "ms", len);
        default: return kr_paramManager::getLabel(index, buf, len);
    }
}

// Nothing is written when buf is null or len is negative. The text is built in a 30-character
// scratch buffer first, and the final copy limits it to len, capped at kDisplaySize - 1.
void OrbistoParameterManager::getDisplay(int32_t index, char* buf, int32_t len) const {
    if (!buf || len < 0) return;
    char text[kDisplaySize] = "";
    const float v = getValue(index);
    const double dv = v;
    switch (index) {
        case kRate:
            // When synced, the stored value is a note index that displayNameAt truncates and
            // limits, so 8.7 shows as "1/4  ". Unsynced Hz uses a zero-padded width of five, so
            // 1.0 shows as "01.00".
            if (isSynced(kRate)) copyText(text, note_values::displayNameAt(dv), kDisplaySize - 1);
            else format(text, sizeof text, "%05.2f", dv);
            break;
        case kDepth:
        case kStartPhase:
        // The value is rounded to the nearest whole number and padded to three digits, so 49.6
        // shows as "050".
        case kPhaseOffset: format(text, sizeof text, "%03d", truncToInt(std::floor(dv + 0.5))); break;
        case kBias:
            // The ±0.5 offsets move the magnitude away from zero before truncToInt, and the sign
            // is shown as R or L. Only an exact 0 shows "CTR".
            if (v > 0.0f) format(text, sizeof text, "R%02d", truncToInt(dv + 0.5));
            else if (v < 0.0f) format(text, sizeof text, "L%02d", -truncToInt(dv - 0.5));
            else copyText(text, "CTR", kDisplaySize - 1);
            break;
        case kShape:
        case kPanLaw:
        case kTrigSource: {
            int32_t count = 0;
            const char* const* names = choiceNames(index, &count);
            int i = truncToInt(dv);
            // A stored value outside the list is limited to the first or last name. For these
            // three indices choiceNames always gives a non-empty list, so count - 1 is a valid
            // index.
            i = i < 0 ? 0 : (i >= count ? count - 1 : i);
            copyText(text, names[i], kDisplaySize - 1);
            break;
        }
        // The explicit sign and zero padding give a fixed width: -40 shows as "-40.0", -6.5 as
        // "-06.5" and 0 as "+00.0".
        case kTrigThreshold: format(text, sizeof text, "%+05.1f", dv); break;
        case kTrigTime:
            if (v == kTrigTimeInfinite) copyText(text, "INF", kDisplaySize - 1);
            else formatTime(text, v);
            break;
        case kTrigAttack:
        case kTrigDecay: formatTime(text, v); break;
        // The switches, Tempo Sync and Trig Count fall through here to the base formatter.
        default: formatValue(index, text, v, kDisplaySize); break;
    }
    copyText(buf, text, len < kDisplaySize ? len : kDisplaySize - 1);
}

float OrbistoParameterManager::normalizedToValue(int32_t index, float n) const {
    const float base = kr_paramManager::normalizedToValue(index, n);
    if (getType(index) == kParamMsecOrNote) return static_cast<float>(std::floor(static_cast<double>(base) + 0.5));
    if (index != kRate || !isSynced(kRate)) return base;
    // Synced rate: round to the nearest note value; normalized 1 is "1/32", 0 is "2/1".
    const double i = std::floor(static_cast<double>((1.0f - n) * kNumNoteValues) + 0.5);
    if (i >= kNumNoteValues) return static_cast<float>(kNumNoteValues - 1);
    // A NaN n fails this test and lands on index 0. So does an n above 1, which gives a negative
    // i.
    if (!(i >= 0.0)) return 0.0f;
    return static_cast<float>(i);
}

// Depth, the phases and Bias are reported as real-valued here even though their table type is
// kParamInteger. The choice lists, the switches and Trig Count report false.
bool OrbistoParameterManager::isRealValued(int32_t index) const {
    switch (index) {
        case kRate:
        case kDepth:
        case kStartPhase:
        case kPhaseOffset:
        case kBias:
        case kTrigThreshold:
        case kTrigTime:
        case kTrigAttack:
        case kTrigDecay: return true;
        default: return false;
    }
}

// The list is cleared first, so parameters without choice names come back with an empty list.
void OrbistoParameterManager::getValueStrings(int32_t index, std::vector<std::string>& list) const {
    list.clear();
    int32_t count = 0;
    const char* const* names = choiceNames(index, &count);
    for (int32_t i = 0; i < count; ++i) list.emplace_back(names[i]);
}
