// kr_paramManager: a reusable store of an effect's parameters with their normalized,
// real and engine values, curves, tempo sync, snapshots and texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "params/krsp_lookup_table.h"
#include "params/note_values.h"

// Type codes given to addParameter.
enum kr_paramType : int32_t {
    kParamLinear = 0,
    kParamSwitch = 1,
    kParamPercent = 2,
    kParamMagnitude = 3,          // linear, shown with magnitude-dependent decimals
    kParamLogarithmic = 4,
    kParamDecibelCurve = 5,
    kParamInteger = 6,
    kParamNoteValue = 7,
    kParamMsecOrNote = 8,         // milliseconds, or a note-value index when synced
    kParamHzOrNote = 9,           // hertz (logarithmic), or a note-value index when synced
    kParamMsecOrNoteNorm = 10,    // as 8, but the value is the normalized value itself
    kParamHzOrNoteNorm = 11,      // as 9, but the value is the normalized value itself
    kParamMidiNote = 12,
    kNumParamTypes = 13,
};

class kr_paramManager {
public:
    static constexpr int32_t kCurvePoints = 1024;
    static constexpr int32_t kNumNoteValues = note_values::kNumNoteValues;

    kr_paramManager();
    virtual ~kr_paramManager();
    kr_paramManager(const kr_paramManager&) = delete;
    kr_paramManager& operator=(const kr_paramManager&) = delete;

    // Registration (not real-time: may allocate). Types outside 0..12 and
    // negative indices are refused.
    virtual void addParameter(int32_t index, const char* name, const char* shortName,
                              const char* label, float min, float max, float defaultValue,
                              int32_t type);

    // Values. Real-time safe once registered; unregistered indices read 0 and
    // ignore writes.
    virtual float getNormalized(int32_t index) const;
    virtual void setNormalized(int32_t index, float normalized);
    virtual float getValue(int32_t index) const;
    virtual void setValue(int32_t index, float value);
    virtual void incrementValue(int32_t index);
    virtual void decrementValue(int32_t index);
    virtual void setSyncFlag(int32_t index, int32_t flag);
    virtual void setSync(int32_t index, bool on);
    virtual void setRandomizable(int32_t index, bool on);
    virtual bool isRandomizable(int32_t index) const;
    virtual void randomize(int32_t index);
    virtual float getEngineValue(int32_t index) const;
    virtual float getEngineValueOffset(int32_t index, float delta) const;
    virtual float getDefault(int32_t index) const;
    virtual float getMin(int32_t index) const;
    virtual float getMax(int32_t index) const;
    virtual int32_t getSyncFlag(int32_t index) const;
    virtual bool isSynced(int32_t index) const;
    virtual int32_t getType(int32_t index) const;

    // Texts. A buffer given with len holds len + 1 bytes unless stated otherwise.
    virtual std::string getName(int32_t index) const;
    // Short name when len < 9, else the long name; terminated at most at buf[len].
    virtual void getNameText(int32_t index, char* buf, int32_t len) const;
    virtual void getLabel(int32_t index, char* buf, int32_t len) const;
    virtual void getDisplay(int32_t index, char* buf, int32_t len) const;
    // At most len - 1 characters arrive (buf holds len bytes).
    virtual void formatValue(int32_t index, char* buf, float value, int32_t len) const;
    // formatValue of normalizedToValue with len 8.
    virtual void formatNormalized(int32_t index, char* buf, float normalized) const;
    // "%f" of the normalized value, cut to 8 characters (buf holds 9 bytes).
    virtual void getNormalizedText(int32_t index, char* buf) const;
    // getDisplay without any spaces.
    virtual void getDisplayCompact(int32_t index, char* buf, int32_t len) const;

    // Conversions (normalized results limited to 0..1).
    virtual float valueToNormalized(int32_t index, float value) const;
    virtual float normalizedToValue(int32_t index, float normalized) const;
    virtual float valueToEngine(int32_t index, float value) const;

    // Text to value; out is limited to the range also on failure.
    virtual bool parseValue(int32_t index, const char* text, float& out) const;
    virtual int32_t getNumParameters() const;
    virtual float getHostValue(int32_t index) const;
    // True for parameters the editor exchanges in real units; none in the base.
    virtual bool isRealValued(int32_t index) const;
    // Choices of a stepped parameter ("%d" of min..max for integers).
    virtual void getValueStrings(int32_t index, std::vector<std::string>& list) const;

    // Snapshots of normalized values (not real-time). Unknown numbers are ignored.
    virtual int32_t addSnapshot(const std::set<int32_t>& indices);
    virtual void storeSnapshot(int32_t number);
    virtual void recallSnapshot(int32_t number);

    // Milliseconds as "999" or seconds as "1.500"; terminated at buf[len].
    virtual void formatMsec(char* buf, float msec, int32_t len) const;
    // A note-value name ("1/4.", spaces ignored) to its index 0..18.
    virtual bool parseNoteValue(const char* text, int32_t& out) const;

    static bool isSyncCapable(int32_t type) { return type >= kParamMsecOrNote && type <= kParamHzOrNoteNorm; }

protected:
    // One registered parameter. Numbers both threads meet are relaxed atomics;
    // the rest is fixed at registration.
    struct Slot {
        std::atomic<float> normalized{0.0f};
        std::atomic<float> value{0.0f};
        std::atomic<int32_t> sync{0};
        std::atomic<bool> randomizable{false};
        float min = 0.0f;
        float max = 0.0f;
        float defaultValue = 0.0f;
        int32_t type = kParamLinear;
        std::string name;
        std::string shortName;
        std::string label;
        std::shared_ptr<const krsp_lookup_table> curve;  // types 4, 5, 9 and 11; shared
    };

    // The slot of a registered index, or null. Never allocates.
    const Slot* slot(int32_t index) const;
    Slot* slot(int32_t index);
    // Curve lookup for a registered curve type; 0 without a curve.
    float curveLookup(int32_t index, float x) const;
    static float logPosition(const Slot& s, float v);

private:
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::vector<std::pair<int32_t, float>>> snapshots_;
};
