// OrbistoLv2Ui: one LV2 UI instance. The VST 2.4 editor's panel in a child
// window of the host's (ui:parent), fed through port_event, driven by the
// host's idle calls, talking to the plug-in only through its ports: control
// values through the host's write function, messages as atoms on its control
// port. Every call comes on the host's user-interface thread.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>

#include "lv2/editor_port_link.h"
#include "lv2/lv2_helpers.h"

class OrbistoEditor;

namespace orbisto_lv2 {

class OrbistoLv2Ui final : private EditorPortLink::Output {
public:
    // Opens the panel in the host's parent window; null without a parent
    // window or an X display to show it on.
    static OrbistoLv2Ui* create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                LV2UI_Widget* widget, const LV2_Feature* const* features);
    ~OrbistoLv2Ui();
    OrbistoLv2Ui(const OrbistoLv2Ui&) = delete;
    OrbistoLv2Ui& operator=(const OrbistoLv2Ui&) = delete;

    // A control port's value (float protocol) or a message from the plug-in's
    // notify port (an atom, or a sequence of them).
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // Shows what changed and services the window; non-zero once the window is
    // gone (the host destroyed it), asking the host to close the UI.
    int idle();

    static const LV2UI_Idle_Interface* idleInterface();

private:
    struct Urids : NumberTypes, MessageUrids {
        LV2_URID eventTransfer, atomTransfer, sequence, object, blank;
    };

    OrbistoLv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller);
    void mapUris(const LV2_URID_Map* map);
    void readMessage(const LV2_Atom* atom, uint32_t size);
    // Sends a message object of `type` to the control port, with a parameter when >= 0.
    void sendMessage(LV2_URID type, int32_t parameter);

    // EditorPortLink::Output.
    void writePort(uint32_t port, float value) override;
    bool touchPort(uint32_t port, bool grabbed) override;
    void sendStartLearn(int32_t parameter) override;
    void sendResetCounter() override;

    LV2UI_Write_Function write_;
    LV2UI_Controller controller_;
    const LV2UI_Touch* touch_ = nullptr;
    const LV2_URID_Map* map_ = nullptr;  // null: no messages either way
    Urids urids_{};
    LV2_Atom_Forge forge_{};
    EditorPortLink link_;
    std::unique_ptr<OrbistoEditor> editor_;
};

}  // namespace orbisto_lv2
