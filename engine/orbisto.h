// Orbisto: the effect object a host talks to.
#pragma once

#include "host/audio_effect_x.h"

class OrbistoParameterManager;

class Orbisto : public AudioEffectX {
public:
    static constexpr int32_t kNumPrograms = 23;
    static constexpr int32_t kNumParams = 16;
    static constexpr int32_t kUniqueId = fourCharCode("KRob");
    static constexpr int32_t kVendorVersion = 1030;

    explicit Orbisto(audioMasterCallback audioMaster);
    ~Orbisto() override;

    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;

    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    int32_t canDo(char* text) override;

    // Parameter access for the host (orbisto_parameters.cpp).
    float getParameter(int32_t index) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;

protected:
    OrbistoParameterManager* paramManager = nullptr;  // owned
};
