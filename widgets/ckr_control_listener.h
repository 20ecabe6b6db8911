// CKRControlListener: the control listener extended for views that are not controls.
#pragma once

#include "gui/ccontrol.h"

class CKRControlListener : public CControlListener {
public:
    using CControlListener::valueChanged;
    // A view without a control's value reports `value` under its `tag`.
    virtual void valueChanged(int32_t /*tag*/, float /*value*/) {}
};
