// Abstract envelope: a block that can be triggered.
#pragma once

#include "dsp/krsp_block.h"

class krsp_eg : public krsp_block
{
public:
    krsp_eg();
    ~krsp_eg() override;

    float process(float x) override;  // 0.0: a bare envelope produces nothing
    virtual void trigger();
};
