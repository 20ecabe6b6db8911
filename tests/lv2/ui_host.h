// The tests' host for the plug-in's UI: the UI found through lilv and loaded
// through suil into a window of the test's, as hosts embed X11 UIs, next to a
// DSP instance whose ports and messages it relays to and from the UI.
#pragma once

#include <lv2/ui/ui.h>
#include <suil/suil.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/lv2/lv2_rig.h"

namespace lv2rig {

class UiHost {
public:
    // Opens the UI of `dsp`'s plug-in in `parent` (0: no ui:parent feature).
    // Without `withTouch` the host offers no ui:touch.
    UiHost(World& world, Instance& dsp, unsigned long parent, bool withTouch = true);
    ~UiHost();
    UiHost(const UiHost&) = delete;
    UiHost& operator=(const UiHost&) = delete;

    bool ok() const { return ui_ != nullptr; }
    // The UI's own window, as it handed it to the host.
    unsigned long widget() const;
    // What the UI asked the host to size its window to (0 before it asked).
    int requestedWidth = 0;
    int requestedHeight = 0;

    // Host automation: sets the DSP's control input and tells the UI.
    void setControl(uint32_t port, float value);
    // Tells the UI every control input's current value, as hosts do when a UI opens.
    void sendAllControls();
    // One block of the DSP with `level` at its inputs; then its control
    // outputs and the events of its notify port reach the UI.
    void runBlock(float level = 0.0f);
    // The UI's idle call: 0 while its window is there.
    int idle();

    // What the UI did, in order.
    struct Write {
        uint32_t port;
        float value;
    };
    struct Message {
        std::string type;    // the object's type URI
        int32_t parameter;   // its parameter property, or -1
    };
    std::vector<Write> writes;
    std::vector<std::pair<uint32_t, bool>> touches;
    std::vector<Message> messages;
    // Writes no host could take (they reach neither the DSP nor the records).
    std::vector<std::string> faults;
    void clearRecords();

private:
    static void write(SuilController controller, uint32_t port, uint32_t size, uint32_t protocol,
                      const void* buffer);
    static void touch(SuilController controller, uint32_t port, bool grabbed);
    void portEvent(uint32_t port, float value);
    void fault(const char* what) { faults.emplace_back(what); }

    World& world_;
    Instance& dsp_;
    SuilHost* host_ = nullptr;
    SuilInstance* ui_ = nullptr;
    LV2UI_Resize resize_{};
    std::vector<LV2_Feature> features_;
    std::vector<const LV2_Feature*> featureList_;
};

}  // namespace lv2rig
