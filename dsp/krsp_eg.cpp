// Abstract envelope: a block that can be triggered.
#include "dsp/krsp_eg.h"

krsp_eg::krsp_eg() = default;

krsp_eg::~krsp_eg() = default;

float krsp_eg::process(float) { return 0.0f; }

void krsp_eg::trigger() {}
