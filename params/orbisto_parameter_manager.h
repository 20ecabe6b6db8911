// OrbistoParameterManager: the effect's 16 parameters and how it shows them.
#pragma once

#include "params/kr_param_manager.h"

class OrbistoParameterManager : public kr_paramManager {
public:
    // Parameter indices: the host's index, the program slot and the editor tag.
    enum Index : int32_t {
        kRate = 0,
        kTempoSync,
        kDepth,
        kStartPhase,
        kPhaseOffset,
        kBias,
        kShape,
        kPanLaw,
        kTrigSource,
        kTrigThreshold,
        kTrigTime,
        kTrigAttack,
        kTrigDecay,
        kTrigCount,
        kTrigInvert,
        kSumInputs,
        kNumParameters
    };
    // Trig Time at its maximum holds forever and shows as "INF".
    static constexpr float kTrigTimeInfinite = 20100.0f;

    // One row of the parameter table every name, range and text derives from.
    struct Definition {
        const char* name;
        const char* shortName;
        const char* label;
        float min;
        float max;
        float defaultValue;
        int32_t type;
    };
    static const Definition kDefinitions[kNumParameters];

    OrbistoParameterManager();
    ~OrbistoParameterManager() override;

    float getEngineValue(int32_t index) const override;
    void getLabel(int32_t index, char* buf, int32_t len) const override;
    void getDisplay(int32_t index, char* buf, int32_t len) const override;
    float normalizedToValue(int32_t index, float normalized) const override;
    bool isRealValued(int32_t index) const override;
    void getValueStrings(int32_t index, std::vector<std::string>& list) const override;

    // The choice names of Shape, Pan Law or Trig Source (null list for others).
    static const char* const* choiceNames(int32_t index, int32_t* count);
};
