// The tests' LV2 host on lilv.
#include "tests/lv2/lv2_rig.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>
#include <unistd.h>

#include <lv2/core/lv2.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace lv2rig {

namespace {

// The LV2 vocabularies the bundle's description uses: each one's bundle
// folder and the URI whose description lilv reads from it.
struct Vocabulary {
    // Directory name below ORBISTO_LV2_VOCABULARY_DIR, without the ".lv2" suffix that the loader
    // adds.
    const char* folder;
    const char* uri;
};
// Only these vocabularies are loaded, so the world knows no bundle but them and the plug-in's.
const Vocabulary kVocabularies[] = {
    {"core", LV2_CORE_URI},   {"atom", LV2_ATOM_URI},       {"midi", LV2_MIDI_URI},
    {"time", LV2_TIME_URI},   {"units", LV2_UNITS_URI},     {"port-props", LV2_PORT_PROPS_URI},
    {"presets", LV2_PRESETS_URI}, {"urid", LV2_URID_URI}, {"ui", LV2_UI_URI},
    {"worker", LV2_WORKER_URI}};

// Sizes both the control and the notify buffer, in 8-byte words.
constexpr size_t kControlWords = 8192;  // 64 KiB of events per block

}  // namespace

std::string captureStderr(const std::function<void()>& work) {
    // Flushes first so text buffered before the call is not captured.
    std::fflush(stderr);
    std::FILE* file = std::tmpfile();
    if (!file) throw std::runtime_error("no temporary file");
    // Keeps the real stderr descriptor to put back after the work.
    const int saved = ::dup(2);
    ::dup2(::fileno(file), 2);
    work();
    // Flushes before restoring so the work's buffered output lands in the file.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    // The file was written through descriptor 2; rewinding reads it from the start.
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Lines go into a set: duplicates collapse and the printed order is lost; if the command cannot be
// started the set is empty.
std::set<std::string> commandLines(const std::string& command) {
    std::set<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    char line[512];
    // A line longer than 511 characters comes in several pieces, each stored as its own entry.
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        lines.insert(text);
    }
    pclose(pipe);
    return lines;
}

UridMap::UridMap() {
    // The C callback reaches this object through the handle, so the object must stay at this
    // address while the feature is in use.
    map_.handle = this;
    map_.map = [](LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->map(uri);
    };
}

LV2_URID UridMap::map(const char* uri) {
    auto found = ids_.find(uri);
    if (found != ids_.end()) return found->second;
    uris_.emplace_back(uri);
    // Ids count from 1 in first-seen order (the first URI gets 1), so 0 is never handed out; a URI
    // seen again gets its old id.
    const LV2_URID id = static_cast<LV2_URID>(uris_.size());
    ids_[uri] = id;
    return id;
}

const char* UridMap::unmap(LV2_URID urid) const {
    // Answers null for 0 and for any id not yet given.
    return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1].c_str() : nullptr;
}

World::World(const std::string& bundleDir) {
    world_ = lilv_world_new();
    // Everything lilv prints while loading goes into log_ rather than the test output.
    log_ = captureStderr([&] {
        for (const Vocabulary& vocabulary : kVocabularies) {
            LilvNode* node = lilv_new_file_uri(
                world_, nullptr,
                (std::string(ORBISTO_LV2_VOCABULARY_DIR "/") + vocabulary.folder + ".lv2/").c_str());
            lilv_world_load_bundle(world_, node);
            lilv_node_free(node);
            // Loads the vocabulary's own description, the ontology the bundle's data refers to.
            lilv_world_load_resource(world_, uri(vocabulary.uri));
        }
        lilv_world_load_plugin_classes(world_);
        // The plug-in bundle is loaded after the vocabularies and plug-in classes it uses.
        LilvNode* bundle = lilv_new_file_uri(world_, nullptr, (bundleDir + "/").c_str());
        lilv_world_load_bundle(world_, bundle);
        lilv_node_free(bundle);
        // As a host lists presets: each one's own description is loaded.
        LilvNode* presetClass = uri(LV2_PRESETS__Preset);
        LILV_FOREACH (plugins, i, lilv_world_get_all_plugins(world_)) {
            // Finds every resource of class Preset related to this plug-in, then loads each one's
            // data.
            LilvNodes* presets = lilv_plugin_get_related(lilv_plugins_get(lilv_world_get_all_plugins(world_), i), presetClass);
            LILV_FOREACH (nodes, p, presets) lilv_world_load_resource(world_, lilv_nodes_get(presets, p));
            lilv_nodes_free(presets);
        }
    });
}

World::~World() {
    // Frees the nodes handed out by uri() before the world they belong to.
    for (LilvNode* node : nodes_) lilv_node_free(node);
    lilv_world_free(world_);
}

LilvNode* World::uri(const char* text) {
    // Each call makes a new node, even for text seen before; all are kept until the world is
    // destroyed.
    nodes_.push_back(lilv_new_uri(world_, text));
    return nodes_.back();
}

const LilvPlugin* World::plugin(const char* pluginUri) {
    // Null when the world has no plug-in with that URI.
    return lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri(pluginUri));
}

Instance::Instance(World& world, const char* pluginUri, double rate, bool withUridMap,
                   bool withWorker)
    : world_(world), controlAtoms_(kControlWords), notifyAtoms_(kControlWords) {
    plugin_ = world.plugin(pluginUri);
    if (!plugin_) throw std::runtime_error(std::string("no plug-in ") + pluginUri);
    mono_ = std::strcmp(pluginUri, ORBISTO_LV2_MONO_URI) == 0;
    const uint32_t ports = lilv_plugin_get_num_ports(plugin_);
    controls_.assign(ports, 0.0f);
    unconnected_.assign(ports, false);
    audioIn_.assign(ports, nullptr);
    audioOut_.assign(ports, nullptr);
    std::vector<float> defaults(ports);
    // Ports without a default come back as NaN and keep 0.
    lilv_plugin_get_port_ranges_float(plugin_, nullptr, nullptr, defaults.data());
    for (uint32_t i = 0; i < ports; ++i)
        if (!std::isnan(defaults[i])) controls_[i] = defaults[i];

    // Used each run to mark the notify buffer as free space of type Chunk.
    chunkType_ = world.urids().map(LV2_ATOM__Chunk);
    mapFeature_.URI = LV2_URID__map;
    mapFeature_.data = world.urids().feature();
    schedule_.handle = this;
    schedule_.schedule_work = [](LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data) {
        auto* self = static_cast<Instance*>(handle);
        // Refuses data larger than one item, and refuses when the 64 reserved items are used, so
        // push_back never reallocates during a run.
        if (size > sizeof(Work::data) || self->work_.size() == self->work_.capacity())
            return LV2_WORKER_ERR_NO_SPACE;
        Work item{size, {}};
        std::memcpy(item.data, data, size);
        self->work_.push_back(item);
        return LV2_WORKER_SUCCESS;
    };
    scheduleFeature_.URI = LV2_WORKER__schedule;
    scheduleFeature_.data = &schedule_;
    work_.reserve(64);
    // Up to two features plus the terminating null fit in features_.
    size_t n = 0;
    if (withUridMap) features_[n++] = &mapFeature_;
    if (withWorker) features_[n++] = &scheduleFeature_;
    features_[n] = nullptr;
    // lilv_plugin_instantiate returns null when the plug-in refuses, for example the rate.
    instance_ = lilv_plugin_instantiate(plugin_, rate, features_);
    lv2_atom_forge_init(&forge_, world.urids().feature());
    // A refused instance is never connected or activated; the destructor checks the same.
    if (!instance_) return;
    connectAll();
    resetInput();
    lilv_instance_activate(instance_);
}

Instance::~Instance() {
    if (!instance_) return;
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

void Instance::connectAll() {
    using namespace orbisto_lv2;
    // Every port below kControlPort is connected to its float in controls_, so control values set
    // before a run are read in that run.
    for (uint32_t port = 0; port < kControlPort; ++port)
        lilv_instance_connect_port(instance_, port, unconnected_[port] ? nullptr : &controls_[port]);
    lilv_instance_connect_port(instance_, kControlPort,
                               unconnected_[kControlPort] ? nullptr : controlAtoms_.data());
    lilv_instance_connect_port(instance_, kNotifyPort,
                               unconnected_[kNotifyPort] ? nullptr : notifyAtoms_.data());
}

void Instance::disconnect(uint32_t port) {
    // Takes effect by reconnecting all ports, since connectAll reads unconnected_.
    unconnected_[port] = true;
    connectAll();
}

void Instance::connect(uint32_t port) {
    unconnected_[port] = false;
    connectAll();
}

// Restarts the forge at the buffer's start with an empty sequence whose frame-time unit is 0;
// after each run, events apply to one block only.
void Instance::resetInput() {
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t*>(controlAtoms_.data()),
                              controlAtoms_.size() * sizeof(uint64_t));
    lv2_atom_forge_sequence_head(&forge_, &sequence_, 0);
}

void Instance::applyPreset(const std::string& presetUri) {
    LilvNode* node = lilv_new_uri(world_.get(), presetUri.c_str());
    // Reads the preset's state from the loaded world by its URI, mapping URIs with the shared map.
    LilvState* state = lilv_state_new_from_world(world_.get(), world_.urids().feature(), node);
    lilv_node_free(node);
    if (!state) throw std::runtime_error("no preset " + presetUri);
    // The callback runs inside lilv (C): it notes a fault instead of throwing.
    struct Target {
        Instance* self;
        LV2_URID floatType;
        std::string fault;
    } target{this, world_.urids().map(LV2_ATOM__Float), {}};
    lilv_state_emit_port_values(
        state,
        [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
            auto* t = static_cast<Target*>(data);
            // Hosts set control ports from float atoms only.
            if (type != t->floatType || size != sizeof(float)) {
                t->fault += std::string(" value of ") + symbol + " is no float;";
                return;
            }
            LilvNode* sym = lilv_new_string(t->self->world_.get(), symbol);
            const LilvPort* port = lilv_plugin_get_port_by_symbol(t->self->plugin_, sym);
            lilv_node_free(sym);
            if (!port) {
                t->fault += std::string(" no port ") + symbol + ";";
                return;
            }
            // Stored in controls_, so the preset takes effect at the next run.
            t->self->controls_[lilv_port_get_index(t->self->plugin_, port)] =
                *static_cast<const float*>(value);
        },
        &target);
    // The state is freed before any throw, so a faulty preset does not leak it.
    lilv_state_free(state);
    if (!target.fault.empty()) throw std::runtime_error("preset " + presetUri + ":" + target.fault);
}

void Instance::addMidi(uint32_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
    const uint8_t bytes[3] = {status, data1, data2};
    // Events go in frame order, as LV2 atom sequences require.
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_atom(&forge_, 3, world_.urids().map(LV2_MIDI__MidiEvent));
    lv2_atom_forge_write(&forge_, bytes, 3);
}

void Instance::addPosition(uint32_t frame, const PositionMessage& position) {
    UridMap& u = world_.urids();
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge_, frame);
    // A 4/4 bar is always sent; a speed of 0 stands for a stopped transport, and a beat that jumps
    // stands for a relocation.
    lv2_atom_forge_object(&forge_, &object, 0, u.map(LV2_TIME__Position));
    lv2_atom_forge_key(&forge_, u.map(LV2_TIME__speed));
    lv2_atom_forge_float(&forge_, position.speed);
    lv2_atom_forge_key(&forge_, u.map(LV2_TIME__beatUnit));
    lv2_atom_forge_int(&forge_, 4);
    lv2_atom_forge_key(&forge_, u.map(LV2_TIME__beatsPerBar));
    lv2_atom_forge_float(&forge_, 4.0f);
    lv2_atom_forge_key(&forge_, u.map(LV2_TIME__beat));
    lv2_atom_forge_double(&forge_, position.beat);
    lv2_atom_forge_key(&forge_, u.map(LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&forge_, position.beatsPerMinute);
    lv2_atom_forge_pop(&forge_, &object);
}

void Instance::addMessage(uint32_t frame, const char* type, int32_t parameter) {
    UridMap& u = world_.urids();
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_object(&forge_, &object, 0, u.map(type));
    // The default of -1 sends the object without a parameter key.
    if (parameter >= 0) {
        lv2_atom_forge_key(&forge_, u.map(ORBISTO_LV2__parameter));
        lv2_atom_forge_int(&forge_, parameter);
    }
    lv2_atom_forge_pop(&forge_, &object);
}

void Instance::addAtom(uint32_t frame, const LV2_Atom* atom) {
    lv2_atom_forge_frame_time(&forge_, frame);
    // Copies the header and body, lv2_atom_total_size bytes in all.
    lv2_atom_forge_write(&forge_, atom, lv2_atom_total_size(atom));
}

void Instance::run(const float* inL, const float* inR, float* outL, float* outR,
                   uint32_t frames) {
    using namespace orbisto_lv2;
    const uint32_t firstOut = firstAudioOutput(mono_);
    // Audio ports are reconnected on every run because the caller's buffers may change from call
    // to call, including shared input and output.
    const auto connectAudio = [this](uint32_t port, const void* data) {
        lilv_instance_connect_port(instance_, port, unconnected_[port] ? nullptr : const_cast<void*>(data));
    };
    connectAudio(kFirstAudioPort, inL);
    // The mono plug-in has one audio input, so port kFirstAudioPort + 1 is not an input there and
    // is not connected as one.
    if (!mono_) connectAudio(kFirstAudioPort + 1, inR);
    connectAudio(firstOut, outL);
    connectAudio(firstOut + 1, outR);

    auto* notify = reinterpret_cast<LV2_Atom*>(notifyAtoms_.data());
    // Tells the plug-in how many bytes follow the header, capped by notifyCapacity: with the
    // defaults, min(8192, 65536) − 8 = 8184.
    notify->size = static_cast<uint32_t>(std::min(notifyCapacity, notifyAtoms_.size() * 8)) -
                   static_cast<uint32_t>(sizeof(LV2_Atom));
    notify->type = chunkType_;
    lilv_instance_run(instance_, frames);
    // The plug-in has read this block's events, so the next run starts with an empty sequence.
    resetInput();
    // Without deferWork, scheduled work runs right after the block, as a worker thread would
    // finish it before the next one.
    if (!deferWork) doWork();
}

void Instance::doWork() {
    if (work_.empty()) return;
    const auto* worker = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_WORKER__interface));
    for (const auto& item : work_)
        worker->work(lilv_instance_get_handle(instance_), nullptr, nullptr, item.size, item.data);
    work_.clear();
}

std::vector<Instance::Change> Instance::changes() const {
    std::vector<Change> out;
    UridMap& u = world_.urids();
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(notifyAtoms_.data());
    // The buffer is still the Chunk set before the run if the plug-in wrote no sequence; then
    // there are no changes.
    if (sequence->atom.type != u.map(LV2_ATOM__Sequence)) return out;
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        if (object->body.otype != u.map(ORBISTO_LV2__ParameterChange)) continue;
        const LV2_Atom *parameter = nullptr, *normalized = nullptr, *port = nullptr, *value = nullptr;
        lv2_atom_object_get(object, u.map(ORBISTO_LV2__parameter), &parameter,
                            u.map(ORBISTO_LV2__normalized), &normalized, u.map(ORBISTO_LV2__port),
                            &port, u.map(ORBISTO_LV2__value), &value, 0);
        // An object missing any of the four keys is skipped rather than partly read.
        if (!parameter || !normalized || !port || !value) continue;
        out.push_back({reinterpret_cast<const LV2_Atom_Int*>(parameter)->body,
                       reinterpret_cast<const LV2_Atom_Float*>(normalized)->body,
                       reinterpret_cast<const LV2_Atom_Int*>(port)->body,
                       reinterpret_cast<const LV2_Atom_Float*>(value)->body});
    }
    return out;
}

}  // namespace lv2rig
