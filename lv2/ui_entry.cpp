// The UI library's entry point: one X11 UI for both plug-ins.
#include <lv2/ui/ui.h>

#include <cstring>

#include "lv2/orbisto_lv2_ui.h"

namespace {

using orbisto_lv2::OrbistoLv2Ui;

// Each handle passed in is one that create returned, so the cast goes back to the type that made
// it.
OrbistoLv2Ui* self(LV2UI_Handle handle) { return static_cast<OrbistoLv2Ui*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    // The descriptor and plug-in URI arguments are ignored: the same UI serves both plug-ins.
    return OrbistoLv2Ui::create(write, controller, widget, features);
}
void cleanup(LV2UI_Handle handle) { delete self(handle); }
void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer) {
    self(handle)->portEvent(port, size, format, buffer);
}
// Only the idle interface is offered; a null or any other URI yields nullptr.
const void* extensionData(const char* uri) {
    if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0) return OrbistoLv2Ui::idleInterface();
    return nullptr;
}

const LV2UI_Descriptor kDescriptor = {ORBISTO_LV2_UI_URI, instantiate, cleanup, portEvent,
                                      extensionData};

}  // namespace

// The library exports a single UI: index 0 returns it, and any other index returns nullptr, which
// ends the host's enumeration.
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
