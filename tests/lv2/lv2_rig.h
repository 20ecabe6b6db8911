// A small LV2 host for the tests, on lilv: loads the built bundle, creates
// instances with a URID map, connects every port, feeds MIDI, transport and
// messages through the atom port, and reads what comes back.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lv2/orbisto_lv2_uris.h"

namespace lv2rig {

// Runs `work` with the process's stderr sent to a file; answers what was written.
std::string captureStderr(const std::function<void()>& work);
// The lines a shell command prints, trailing spaces cut.
std::set<std::string> commandLines(const std::string& command);

// URIs to numbers and back, as a host maps them.
class UridMap {
public:
    UridMap();
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* feature() { return &map_; }

private:
    std::map<std::string, LV2_URID> ids_;
    std::vector<std::string> uris_;
    LV2_URID_Map map_;
};

// A lilv world that knows the LV2 vocabularies and the bundle (nothing else
// on the machine), with every preset loaded.
class World {
public:
    explicit World(const std::string& bundleDir);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    LilvWorld* get() { return world_; }
    // What lilv printed while loading.
    const std::string& loadLog() const { return log_; }
    const LilvPlugin* plugin(const char* uri);
    LilvNode* uri(const char* text);  // owned by the world
    UridMap& urids() { return urids_; }

private:
    LilvWorld* world_ = nullptr;
    std::string log_;
    std::vector<LilvNode*> nodes_;
    UridMap urids_;
};

struct PositionMessage {
    double beat = 0.0;
    float beatsPerMinute = 120.0f;
    float speed = 1.0f;
};

// One instance with all its ports connected to buffers of its own.
class Instance {
public:
    // Null instance (see ok()) when the plug-in refuses the rate. With a
    // worker, work the plug-in schedules in a run is done after that run, as
    // a host's worker thread would.
    Instance(World& world, const char* pluginUri, double rate, bool withUridMap = true,
             bool withWorker = true);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool ok() const { return instance_ != nullptr; }
    bool mono() const { return mono_; }
    LilvInstance* get() { return instance_; }

    float& control(uint32_t port) { return controls_[port]; }
    float output(uint32_t port) const { return controls_[port]; }
    // Sets every control input a preset names, as hosts load presets.
    void applyPreset(const std::string& presetUri);

    // Events for the next run, at frames within it.
    void addMidi(uint32_t frame, uint8_t status, uint8_t data1, uint8_t data2);
    void addPosition(uint32_t frame, const PositionMessage& position);
    void addMessage(uint32_t frame, const char* type, int32_t parameter = -1);
    // Any atom as an event, as a host relays what a UI writes.
    void addAtom(uint32_t frame, const LV2_Atom* atom);

    // Runs one block; inR is ignored by the mono plug-in.
    void run(const float* inL, const float* inR, float* outL, float* outR, uint32_t frames);

    // The ports the next runs leave unconnected (null), or connect again.
    void disconnect(uint32_t port);
    void connect(uint32_t port);

    // With deferWork, work scheduled in run() waits for doWork().
    bool deferWork = false;
    void doWork();

    // ParameterChange messages of the last run.
    struct Change {
        int32_t parameter;
        float normalized;
        int32_t port;
        float value;
    };
    std::vector<Change> changes() const;
    // What the last run wrote to the notify port.
    const LV2_Atom_Sequence* notifySequence() const {
        return reinterpret_cast<const LV2_Atom_Sequence*>(notifyAtoms_.data());
    }
    size_t notifyCapacity = 8192;

private:
    void connectAll();
    void resetInput();

    World& world_;
    LilvInstance* instance_ = nullptr;
    const LilvPlugin* plugin_ = nullptr;
    bool mono_ = false;
    std::vector<float> controls_;
    std::vector<uint64_t> controlAtoms_;  // 64-bit words: the atom buffers' alignment
    std::vector<uint64_t> notifyAtoms_;
    LV2_Atom_Forge forge_;
    LV2_Atom_Forge_Frame sequence_;
    std::vector<const float*> audioIn_;
    std::vector<float*> audioOut_;
    std::vector<bool> unconnected_;
    LV2_URID chunkType_;
    LV2_Feature mapFeature_;
    LV2_Worker_Schedule schedule_;
    LV2_Feature scheduleFeature_;
    struct Work {
        uint32_t size;
        uint8_t data[64];
    };
    std::vector<Work> work_;  // room reserved: scheduling allocates nothing
    const LV2_Feature* features_[3];
};

}  // namespace lv2rig
