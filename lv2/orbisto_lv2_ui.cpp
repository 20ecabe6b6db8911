// OrbistoLv2Ui: features, the editor's window, port events and messages.
#include "lv2/orbisto_lv2_ui.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>

#include <new>

#include "editor/orbisto_editor.h"
#include "gui/cframe.h"
#include "lv2/lv2_helpers.h"

namespace orbisto_lv2 {

namespace {

// Null when the host did not offer the feature, so each caller can test the result directly.
const void* featureData(const LV2_Feature* const* features, const char* uri) {
    const LV2_Feature* feature = findFeature(features, uri);
    return feature ? feature->data : nullptr;
}

}  // namespace

// The parent window and the write function are required; nothing is allocated without them. The
// URID map is optional: without it `map_` stays null and no messages go either way, while control
// ports still work. The editor is built on `link_`, and `link_` is given the editor before `open`,
// so port events can reach the panel once it exists.
OrbistoLv2Ui* OrbistoLv2Ui::create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                   LV2UI_Widget* widget, const LV2_Feature* const* features) {
    void* parent = const_cast<void*>(featureData(features, LV2_UI__parent));
    if (!parent || !write) return nullptr;
    // With nothrow, an allocation failure returns null to the host instead of throwing out of an
    // LV2 entry point.
    auto* self = new (std::nothrow) OrbistoLv2Ui(write, controller);
    if (!self) return nullptr;
    if (const void* map = featureData(features, LV2_URID__map))
        self->mapUris(static_cast<const LV2_URID_Map*>(map));
    self->touch_ = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));

    self->editor_ = std::make_unique<OrbistoEditor>(&self->link_);
    self->link_.setEditor(self->editor_.get());
    // On failure the destructor still runs, detaching `link_` and closing the editor.
    if (!self->editor_->open(parent)) {
        delete self;
        return nullptr;
    }
    // The widget handed back is the panel's X11 window id, carried in the pointer-sized handle.
    if (widget)
        *widget = reinterpret_cast<LV2UI_Widget>(
            static_cast<uintptr_t>(self->editor_->getFrame()->getX11Window()));
    // The host sizes its window to the panel.
    ERect* rect = nullptr;
    // `rect` stays null if the editor reports no size; the resize request is then skipped.
    self->editor_->getRect(&rect);
    if (const auto* resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize)))
        if (resize->ui_resize && rect)
            resize->ui_resize(resize->handle, rect->right - rect->left, rect->bottom - rect->top);
    // The plug-in may hold values its ports do not show (learned controllers
    // moved them): it answers with a ParameterChange for every parameter.
    if (self->map_) self->sendMessage(self->urids_.stateRequest, -1);
    return self;
}

OrbistoLv2Ui::OrbistoLv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller)
    : write_(write), controller_(controller), link_(*this) {}

// The link is detached before closing, so nothing is routed to an editor that is being torn down.
OrbistoLv2Ui::~OrbistoLv2Ui() {
    // Closing destroys the panel's window and its display connection.
    link_.setEditor(nullptr);
    if (editor_) editor_->close();
}

void OrbistoLv2Ui::mapUris(const LV2_URID_Map* map) {
    // A map without a map function leaves every URID unmapped and `map_` null.
    if (!map->map) return;
    const auto m = [map](const char* uri) { return map->map(map->handle, uri); };
    Urids& u = urids_;
    u.eventTransfer = m(LV2_ATOM__eventTransfer);
    u.atomTransfer = m(LV2_ATOM__atomTransfer);
    u.sequence = m(LV2_ATOM__Sequence);
    u.object = m(LV2_ATOM__Object);
    u.blank = m(LV2_ATOM__Blank);
    u.NumberTypes::map(map);
    u.MessageUrids::map(map);
    lv2_atom_forge_init(&forge_, const_cast<LV2_URID_Map*>(map));
    // `map_` is set last because the other methods test it to decide whether messages can be
    // forged or read.
    map_ = map;
}

void OrbistoLv2Ui::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (!buffer) return;
    // Format 0 is the float protocol; a buffer of any other size is ignored.
    if (format == 0) {
        if (size == sizeof(float)) link_.portChanged(port, *static_cast<const float*>(buffer));
        return;
    }
    // Atoms are read only from the notify port, in either transfer format, and only once URIDs are
    // mapped.
    if (map_ && port == kNotifyPort && (format == urids_.eventTransfer || format == urids_.atomTransfer))
        readMessage(static_cast<const LV2_Atom*>(buffer), size);
}

void OrbistoLv2Ui::readMessage(const LV2_Atom* atom, uint32_t size) {
    // The atom must lie within what the host handed over.
    if (size < sizeof(LV2_Atom) || atom->size > size - sizeof(LV2_Atom)) return;
    const Urids& u = urids_;
    if (atom->type == u.sequence) {
        // Some hosts pass the notify port's whole sequence.
        if (atom->size < sizeof(LV2_Atom_Sequence_Body)) return;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(atom);
        LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
            // Each event is bounded by the bytes left up to the sequence's end, and the recursive
            // call checks the event's own size against that remainder.
            const uint8_t* end = reinterpret_cast<const uint8_t*>(atom) + sizeof(LV2_Atom) + atom->size;
            const auto* body = reinterpret_cast<const uint8_t*>(&event->body);
            if (body + sizeof(LV2_Atom) > end) return;
            readMessage(&event->body, static_cast<uint32_t>(end - body));
        }
        return;
    }
    // Only objects and blanks holding at least an object body are read.
    if ((atom->type != u.object && atom->type != u.blank) || atom->size < sizeof(LV2_Atom_Object_Body))
        return;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
    // Messages other than ParameterChange are ignored.
    if (object->body.otype != u.parameterChange) return;
    const LV2_Atom *parameter = nullptr, *normalized = nullptr, *port = nullptr, *value = nullptr;
    lv2_atom_object_get(object, u.parameter, &parameter, u.normalized, &normalized, u.port, &port,
                        u.value, &value, 0);
    double p = 0.0, n = 0.0, portIndex = 0.0, v = 0.0;
    // All four properties must be read by `readNumber`, or the whole message is dropped.
    if (!readNumber(parameter, u, &p) || !readNumber(normalized, u, &n) ||
        !readNumber(port, u, &portIndex) || !readNumber(value, u, &v))
        return;
    // The comparisons are written so that NaN fails them too. For example, `p` = 16 with 16
    // parameters is rejected, as is `p` = NaN.
    if (!(p >= 0.0 && p < kNumParameters) || !(portIndex >= 0.0 && portIndex < kNumControlInputs))
        return;
    link_.parameterChanged(static_cast<int32_t>(p), static_cast<float>(n),
                           static_cast<uint32_t>(portIndex), static_cast<float>(v));
}

int OrbistoLv2Ui::idle() {
    if (!editor_) return 1;
    editor_->idle();
    const CFrame* frame = editor_->getFrame();
    // A zero window id means the host destroyed the window; returning 1 asks the host to close the
    // UI.
    return frame && frame->getX11Window() != 0 ? 0 : 1;
}

const LV2UI_Idle_Interface* OrbistoLv2Ui::idleInterface() {
    // The captureless lambda converts to the C function pointer. One static record serves every
    // instance, each call reaching its own object through the handle.
    static const LV2UI_Idle_Interface interface = {
        [](LV2UI_Handle handle) { return static_cast<OrbistoLv2Ui*>(handle)->idle(); }};
    return &interface;
}

void OrbistoLv2Ui::writePort(uint32_t port, float value) {
    // A control value goes out with format 0, the float protocol.
    write_(controller_, port, sizeof value, 0, &value);
}

bool OrbistoLv2Ui::touchPort(uint32_t port, bool grabbed) {
    // Returns false when the host offers no touch feature, so the caller can tell that the grab
    // was not reported.
    if (!touch_ || !touch_->touch) return false;
    touch_->touch(touch_->handle, port, grabbed);
    return true;
}

void OrbistoLv2Ui::sendStartLearn(int32_t parameter) {
    if (map_) sendMessage(urids_.startLearn, parameter);
}

void OrbistoLv2Ui::sendResetCounter() {
    if (map_) sendMessage(urids_.resetCounter, -1);
}

void OrbistoLv2Ui::sendMessage(LV2_URID type, int32_t parameter) {
    // An object with at most one Int property: well under 64 bytes.
    alignas(LV2_Atom) uint8_t buffer[128];
    // The forge writes into this stack buffer. Each forge call returns 0 once the buffer would
    // overflow, so a failed write shows in `ref`.
    lv2_atom_forge_set_buffer(&forge_, buffer, sizeof buffer);
    LV2_Atom_Forge_Frame frame;
    const LV2_Atom_Forge_Ref ref = lv2_atom_forge_object(&forge_, &frame, 0, type);
    // A negative parameter forges an object with no properties, as for ResetCounter and
    // StateRequest.
    if (parameter >= 0) {
        lv2_atom_forge_key(&forge_, urids_.parameter);
        lv2_atom_forge_int(&forge_, parameter);
    }
    // The frame is popped before `ref` is checked, so the forge is left balanced even when forging
    // failed.
    lv2_atom_forge_pop(&forge_, &frame);
    if (!ref) return;
    const LV2_Atom* message = lv2_atom_forge_deref(&forge_, ref);
    write_(controller_, kControlPort, lv2_atom_total_size(message), urids_.eventTransfer, message);
}

}  // namespace orbisto_lv2
