// The tests' UI host on suil.
#include "tests/lv2/ui_host.h"

#include <lv2/atom/util.h>

#include <cstdlib>
#include <stdexcept>

namespace lv2rig {

using namespace orbisto_lv2;

// Finds the lilv plug-in of `dsp`'s URI and takes the first of its UIs that suil can embed in an
// X11UI container. Throws if there is no plug-in or no such UI. Then builds the feature array and
// instantiates the UI with `this` as controller; ok() tells whether suil_instance_new returned an
// instance.
UiHost::UiHost(World& world, Instance& dsp, unsigned long parent, bool withTouch)
    : world_(world), dsp_(dsp) {
    // suil_init runs once per process, however many UiHosts are built.
    static const bool initialised = [] {
        suil_init(nullptr, nullptr, SUIL_ARG_NONE);
        return true;
    }();
    (void)initialised;

    const LilvPlugin* plugin = world.plugin(lilv_instance_get_uri(dsp.get()));
    if (!plugin) throw std::runtime_error("no plug-in for the UI");
    // The UI a host embedding X11 UIs picks: one suil shows natively.
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    const LilvUI* chosen = nullptr;
    const LilvNode* type = nullptr;
    LilvNode* container = world.uri(LV2_UI__X11UI);
    LILV_FOREACH (uis, i, uis) {
        const LilvUI* ui = lilv_uis_get(uis, i);
        // On success lilv stores the UI's own type in `type`, which suil_instance_new later
        // receives as the UI type.
        if (lilv_ui_is_supported(ui, suil_ui_supported, container, &type)) {
            chosen = ui;
            break;
        }
    }
    // The UI list is freed before throwing, since nothing else would release it.
    if (!chosen) {
        lilv_uis_free(uis);
        throw std::runtime_error("no X11 UI");
    }

    // Only the write callback is given, so the UI's port index, subscribe and unsubscribe requests
    // have no handler.
    host_ = suil_host_new(&UiHost::write, nullptr, nullptr, nullptr);
    if (withTouch) suil_host_set_touch_func(host_, &UiHost::touch);
    resize_.handle = this;
    // A capture-less lambda, so it converts to the plain function pointer LV2UI_Resize needs; it
    // only records the size.
    resize_.ui_resize = [](LV2UI_Feature_Handle handle, int width, int height) {
        auto* self = static_cast<UiHost*>(handle);
        self->requestedWidth = width;
        self->requestedHeight = height;
        return 0;
    };
    // featureList_ holds pointers into features_, so features_ must not grow after the loop below,
    // or a reallocation would leave those pointers dangling.
    features_ = {{LV2_URID__map, world.urids().feature()},
                 {LV2_UI__resize, &resize_},
                 {LV2_UI__idleInterface, nullptr}};
    // A parent of 0 leaves ui:parent out of the features.
    if (parent) features_.push_back({LV2_UI__parent, reinterpret_cast<void*>(parent)});
    for (const LV2_Feature& f : features_) featureList_.push_back(&f);
    // LV2 feature arrays end with a null pointer.
    featureList_.push_back(nullptr);

    // lilv_file_uri_parse returns allocated paths, freed once suil_instance_new has used them.
    char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(chosen)), nullptr);
    char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(chosen)), nullptr);
    ui_ = suil_instance_new(host_, this, LV2_UI__X11UI, lilv_instance_get_uri(dsp.get()),
                            lilv_node_as_uri(lilv_ui_get_uri(chosen)), lilv_node_as_uri(type),
                            bundle, binary, featureList_.data());
    lilv_free(bundle);
    lilv_free(binary);
    lilv_uis_free(uis);
}

UiHost::~UiHost() {
    // The UI instance is freed before the host it was made with.
    if (ui_) suil_instance_free(ui_);
    suil_host_free(host_);
}

unsigned long UiHost::widget() const {
    return ui_ ? reinterpret_cast<uintptr_t>(suil_instance_get_widget(ui_)) : 0;
}

void UiHost::clearRecords() {
    writes.clear();
    touches.clear();
    messages.clear();
}

// For float protocol (0), the value is recorded, but it reaches the DSP only for control inputs.
// Any other write must be an eventTransfer atom to the control port whose header plus body equals
// `size`: an 8-byte header with a 16-byte body passes only at size 24.
void UiHost::write(SuilController controller, uint32_t port, uint32_t size, uint32_t protocol,
                   const void* buffer) {
    auto* self = static_cast<UiHost*>(controller);
    UridMap& u = self->world_.urids();
    if (protocol == 0) {
        if (size != sizeof(float)) return self->fault("a float write of another size");
        const float value = *static_cast<const float*>(buffer);
        self->writes.push_back({port, value});
        if (port < kNumControlInputs) self->dsp_.control(port) = value;
        return;
    }
    if (protocol != u.map(LV2_ATOM__eventTransfer) || port != kControlPort)
        return self->fault("a write the plug-in cannot take");
    const auto* atom = static_cast<const LV2_Atom*>(buffer);
    if (size < sizeof(LV2_Atom) || lv2_atom_total_size(atom) != size)
        return self->fault("an atom of the wrong size");
    // A non-object atom is still recorded, with an empty type and -1, and forwarded.
    Message message{"", -1};
    if (atom->type == u.map(LV2_ATOM__Object)) {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
        const char* type = u.unmap(object->body.otype);
        message.type = type ? type : "";
        const LV2_Atom* parameter = nullptr;
        // The list of keys ends with 0; the parameter is kept only if it is an Int atom.
        lv2_atom_object_get(object, u.map(ORBISTO_LV2__parameter), &parameter, 0);
        if (parameter && parameter->type == u.map(LV2_ATOM__Int))
            message.parameter = reinterpret_cast<const LV2_Atom_Int*>(parameter)->body;
    }
    self->messages.push_back(message);
    self->dsp_.addAtom(0, atom);
}

void UiHost::touch(SuilController controller, uint32_t port, bool grabbed) {
    static_cast<UiHost*>(controller)->touches.emplace_back(port, grabbed);
}

void UiHost::portEvent(uint32_t port, float value) {
    suil_instance_port_event(ui_, port, sizeof value, 0, &value);
}

void UiHost::setControl(uint32_t port, float value) {
    // The DSP takes the value even when there is no UI to tell.
    dsp_.control(port) = value;
    if (ui_) portEvent(port, value);
}

void UiHost::sendAllControls() {
    if (!ui_) return;
    for (uint32_t port = 0; port < kNumControlInputs; ++port) portEvent(port, dsp_.control(port));
}

void UiHost::runBlock(float level) {
    constexpr uint32_t kFrames = 64;
    std::vector<float> in(kFrames, level), outL(kFrames), outR(kFrames);
    // The same buffer feeds both inputs.
    dsp_.run(in.data(), in.data(), outL.data(), outR.data(), kFrames);
    if (!ui_) return;
    for (uint32_t port = kFirstOutputPort; port < kFirstOutputPort + kNumControlOutputs; ++port)
        portEvent(port, dsp_.output(port));
    const LV2_Atom_Sequence* notify = dsp_.notifySequence();
    // The notify sequence is forwarded only when its atom type is Sequence.
    if (notify->atom.type != world_.urids().map(LV2_ATOM__Sequence)) return;
    const uint32_t transfer = world_.urids().map(LV2_ATOM__eventTransfer);
    LV2_ATOM_SEQUENCE_FOREACH(notify, event)
        suil_instance_port_event(ui_, kNotifyPort, lv2_atom_total_size(&event->body), transfer,
                                 &event->body);
}

int UiHost::idle() {
    // Without a UI this returns 1, which is not the 0 a running UI gives.
    if (!ui_) return 1;
    const auto* interface = static_cast<const LV2UI_Idle_Interface*>(
        suil_instance_extension_data(ui_, LV2_UI__idleInterface));
    if (!interface) throw std::runtime_error("the UI has no idle interface");
    return interface->idle(suil_instance_get_handle(ui_));
}

}  // namespace lv2rig
