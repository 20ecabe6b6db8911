// kr_paramManager: names, labels, value texts and parsing text back into values.
#include <cmath>
#include <cstring>

#include "params/c_locale_text.h"
#include "params/kr_param_manager.h"

using c_locale_text::copyText;
using c_locale_text::format;
using c_locale_text::truncToInt;

namespace {

// Size of every scratch text. A copy of kTextSize - 1 characters leaves room for the terminator.
constexpr size_t kTextSize = 64;
// Indexed by note number mod 12, with C at 0.
const char* const kMidiNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Magnitude-dependent decimals: "0.500", "5.00", "50.0", " 500".
void formatMagnitude(char* text, double v) {
    // Negative values all take the first branch, so -50 shows as "-50.000".
    if (v < 1.0) format(text, kTextSize, "%3.3f", v);
    else if (v < 10.0) format(text, kTextSize, "%4.2f", v);
    else if (v < 100.0) format(text, kTextSize, "%4.1f", v);
    else format(text, kTextSize, "%4.0f", v);
}

}  // namespace

void kr_paramManager::getNameText(int32_t index, char* buf, int32_t len) const {
    const Slot* s = slot(index);
    // An unregistered index writes an empty text. A negative len writes nothing.
    if (!s) return copyText(buf, "", len);
    // A field of 8 characters or fewer (len < 9) gets the short name.
    copyText(buf, (len < 9 ? s->shortName : s->name).c_str(), len);
}

void kr_paramManager::getLabel(int32_t index, char* buf, int32_t len) const {
    const Slot* s = slot(index);
    if (!s) return copyText(buf, "", len);
    const bool synced = isSynced(index);
    switch (s->type) {
        case kParamMsecOrNote:
        // A synced time shows no unit because the note name carries it. Unsynced, a field under 5
        // characters gets "ms".
        case kParamMsecOrNoteNorm: return copyText(buf, synced ? "" : (len < 5 ? "ms" : "msec"), len);
        case kParamHzOrNote:
        case kParamHzOrNoteNorm: return copyText(buf, synced ? "" : "Hz", len);
        default: return copyText(buf, s->label.c_str(), len);
    }
}

void kr_paramManager::getDisplay(int32_t index, char* buf, int32_t len) const {
    formatValue(index, buf, getValue(index), len);
}

void kr_paramManager::formatValue(int32_t index, char* buf, float v, int32_t len) const {
    // With no buffer or len <= 0, not even a terminator is written.
    if (!buf || len <= 0) return;
    // The text is always formatted at full size and only cut to the caller's len at the end.
    char text[kTextSize] = "";
    const int32_t type = getType(index);
    const bool synced = isSynced(index);
    const double dv = v;
    switch (type) {
        case kParamSwitch: copyText(text, v > 0.5f ? "On" : "Off", kTextSize - 1); break;
        // truncToInt keeps NaN and huge values defined before %d.
        case kParamInteger: format(text, kTextSize, "%4d", truncToInt(dv)); break;
        case kParamMagnitude:
        case kParamLogarithmic: formatMagnitude(text, dv); break;
        // A note value or a synced hertz value is the note index itself; name the
        // index the engine reads rather than one recomputed through the normalized
        // value, whose float rounding can land just below it.
        case kParamNoteValue: copyText(text, note_values::displayNameAt(dv), kTextSize - 1); break;
        case kParamMsecOrNote:
            if (synced) copyText(text, note_values::displayNameAt(dv), kTextSize - 1);
            else format(text, kTextSize, "%4.0f", dv);
            break;
        case kParamHzOrNote:
        case kParamHzOrNoteNorm:
            if (synced) {
                // A type 11 value is held normalized, so its note index is recomputed as (1 - n) *
                // kNumNoteValues, mirroring normalizedToValue.
                const double note = type == kParamHzOrNote ? dv : (1.0f - valueToNormalized(index, v)) * kNumNoteValues;
                copyText(text, note_values::displayNameAt(note), kTextSize - 1);
            } else {
                // A type 11 value is held normalized; show the hertz it stands for.
                formatMagnitude(text, type == kParamHzOrNoteNorm ? curveLookup(index, v) : dv);
            }
            break;
        case kParamMsecOrNoteNorm:
            if (synced) {
                copyText(text, note_values::displayNameAt(valueToNormalized(index, v) * kNumNoteValues), kTextSize - 1);
            } else {
                // The normalized value is spread over the free range: 0..1000 at 0.25 shows "
                // 250".
                format(text, kTextSize, "%4.0f", static_cast<double>(getMin(index) + (getMax(index) - getMin(index)) * v));
            }
            break;
        case kParamMidiNote: {
            // Example: 60 gives note 0 and octave 60 / 12 - 2 = 3, so "C3". -1 gives note 11 and
            // octave -3, so "B-3".
            const long long n = truncToInt(dv);
            const long long note = ((n % 12) + 12) % 12;
            const long long octave = (n - note) / 12 - 2;
            format(text, kTextSize, "%s%lld", kMidiNoteNames[note], octave);
            break;
        }
        // Rounded to a whole number, width 4: 42.6 shows "  43". Percent values take this path
        // too.
        default: format(text, kTextSize, "%4.0f", dv); break;
    }
    // Cut to len - 1 characters plus the terminator, so buf needs len bytes here.
    copyText(buf, text, len - 1);
}

void kr_paramManager::formatNormalized(int32_t index, char* buf, float normalized) const {
    // At most 7 characters arrive.
    formatValue(index, buf, normalizedToValue(index, normalized), 8);
}

void kr_paramManager::getNormalizedText(int32_t index, char* buf) const {
    char text[kTextSize];
    format(text, sizeof text, "%f", static_cast<double>(getNormalized(index)));
    // "%f" prints six decimals, so 0.5 gives "0.500000", exactly 8 characters, and a terminator
    // goes at buf[8].
    copyText(buf, text, 8);
}

void kr_paramManager::getDisplayCompact(int32_t index, char* buf, int32_t len) const {
    if (!buf || len < 0) return;
    char text[kTextSize] = "";
    // len is capped at 63 so the scratch copy's terminator fits. With len 0, the text stays empty.
    if (len > 0) getDisplay(index, text, len < static_cast<int32_t>(kTextSize) ? len : kTextSize - 1);
    text[kTextSize - 1] = '\0';
    char* out = buf;
    // Spaces are dropped until len characters are copied, so the terminator may land at buf[len].
    // " 250" becomes "250".
    for (const char* c = text; *c && out - buf < len; ++c)
        if (*c != ' ') *out++ = *c;
    *out = '\0';
}

bool kr_paramManager::parseValue(int32_t index, const char* text, float& out) const {
    const int32_t type = getType(index);
    const bool synced = isSynced(index);
    bool ok = false;
    bool noteResult = false;
    // A switch never parses: ok stays false and out is only limited.
    if (text && type != kParamSwitch) {
        // Only the non-normalized sync types read note names. Types 10 and 11 still parse plain
        // numbers.
        if (type == kParamNoteValue || (synced && (type == kParamMsecOrNote || type == kParamHzOrNote))) {
            // A synced value is the note-value index itself, as shown and as the engine reads it.
            int32_t note = 0;
            ok = parseNoteValue(text, note);
            if (ok) out = static_cast<float>(note);
            // Only synced types switch to the table range. A note-value parameter keeps its own
            // min..max.
            noteResult = type != kParamNoteValue;
        } else {
            float read = 0.0f;
            // At most 10 characters are read. "inf" is accepted and then limited to max.
            ok = c_locale_text::scan(text, "%10f", &read) == 1 && !std::isnan(read);
            if (ok) out = read;
        }
    }
    // A synced parameter's range is the note-value table, not its free range.
    const float lo = noteResult ? 0.0f : getMin(index);
    const float hi = noteResult ? static_cast<float>(kNumNoteValues - 1) : getMax(index);
    // Limiting also applies when parsing failed: "abc" with out at 250 on 0..100 leaves out at 100
    // and returns false.
    if (out > hi) out = hi;
    if (out < lo) out = lo;
    return ok;
}

void kr_paramManager::getValueStrings(int32_t index, std::vector<std::string>& list) const {
    // For non-integer types the list is left as it was, not cleared.
    if (getType(index) != kParamInteger) return;
    list.clear();
    const int first = truncToInt(getMin(index));
    const int last = truncToInt(getMax(index));
    char text[kTextSize];
    // A long long counter means ++i cannot overflow when last is INT_MAX. min 1, max 4 gives "1"
    // to "4". min > max gives an empty list.
    for (long long i = first; i <= last; ++i) {
        format(text, sizeof text, "%d", static_cast<int>(i));
        list.emplace_back(text);
    }
}

void kr_paramManager::formatMsec(char* buf, float msec, int32_t len) const {
    char text[kTextSize];
    // 1500 ms shows as "1.500" and 250 ms as "250".
    if (msec >= 1000.0f) format(text, sizeof text, "%4.3f", static_cast<double>(msec) * 0.001);
    else format(text, sizeof text, "%3.0f", static_cast<double>(msec));
    // buf needs len + 1 bytes.
    copyText(buf, text, len);
}

bool kr_paramManager::parseNoteValue(const char* text, int32_t& out) const {
    if (!text) return false;
    char compact[8];
    size_t n = 0;
    // Only the first 6 characters are read, so compact needs at most 7 bytes. "1/4 ." becomes
    // "1/4.".
    for (size_t i = 0; i < 6 && text[i]; ++i)
        if (text[i] != ' ') compact[n++] = text[i];
    compact[n] = '\0';
    // Linear search; the first matching name decides the index.
    for (int32_t i = 0; i < kNumNoteValues; ++i) {
        if (std::strcmp(compact, note_values::kParseNames[i]) == 0) {
            out = i;
            return true;
        }
    }
    return false;
}
