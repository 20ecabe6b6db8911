// One-pole smoother: a lag processor whose attack time serves both directions.
#pragma once

#include "dsp/krsp_smoother_lag_processor.h"

class krsp_smoother : public krsp_smoother_lag_processor
{
public:
    krsp_smoother();
    ~krsp_smoother() override;

    float process(float x) override;    // smoother step towards x; non-finite x is ignored
    float tick() override;              // smoother step towards the stored target
    void updateCoefficients() override; // the attack coefficient only
    virtual void setTime(float seconds);        // same as setAttackTime
};
