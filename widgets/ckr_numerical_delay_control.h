// CKRNumericalDelayControl: a time control with a free range and a
// tempo-synced range of note-value indices 0..18, each keeping its own value.
#pragma once

#include "widgets/ckr_numerical_time_control.h"

class CKRNumericalDelayControl : public CKRNumericalTimeControl {
public:
    static constexpr int32_t kFree = 0;
    static constexpr int32_t kSynced = 1;
    static constexpr float kLastSyncIndex = 18.0f;

    CKRNumericalDelayControl(const CRect& size, CControlListener* listener, int32_t tag,
                             CFontrastResource* font, float freeMin, float freeMax);
    CKRNumericalDelayControl(const CKRNumericalDelayControl& other) = default;

    // 0 free, 1 synced: the range follows and the mode's last value comes back.
    virtual void setSyncMode(int32_t mode);
    int32_t getSyncMode() const { return syncMode; }
    float getSavedFreeValue() const { return savedFreeValue; }
    float getSavedSyncValue() const { return savedSyncValue; }

    // Also remembered as the current mode's value.
    void setValue(float x) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override { return new CKRNumericalDelayControl(*this); }

protected:
    // Begins a synced drag: one index per step.
    void beginSyncedDrag(const CPoint& where, int32_t buttons, float indexStep);

    int32_t syncMode = kFree;
    float freeMin;
    float freeMax;
    float savedFreeValue;
    float savedSyncValue = 0.0f;
};
