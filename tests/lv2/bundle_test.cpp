// The LV2 bundle as a host sees it through lilv: it loads without a word on
// stderr, the two plug-ins have the ports their description promises, the
// presets are the factory programs, and the library shows only its entry point.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/time/time.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/factory_programs.h"
#include "lv2/port_map.h"
#include "tests/lv2/lv2_rig.h"
#include "tests/lv2/twin_render.h"
#include "tools/vsthost/vst_host.h"

namespace {

using namespace orbisto_lv2;

// The DSP library's path inside the bundle. The binary macro must be a string literal, since it is
// joined to "/" at compile time.
const std::string kDsp = std::string(ORBISTO_LV2_BUNDLE_DIR) + "/" ORBISTO_LV2_DSP_BINARY;

// All tests in the suite share one lilv world. It is created before the first test and deleted
// after the last, so the bundle is scanned only once.
class Lv2Bundle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { world = new lv2rig::World(ORBISTO_LV2_BUNDLE_DIR); }
    static void TearDownTestSuite() {
        delete world;
        world = nullptr;
    }
    // Valid only while the suite runs, because world is null before SetUpTestSuite and after
    // TearDownTestSuite.
    static bool hasProperty(const LilvPlugin* plugin, const LilvPort* port, const char* uri) {
        return lilv_port_has_property(plugin, port, world->uri(uri));
    }
    static lv2rig::World* world;
};
lv2rig::World* Lv2Bundle::world = nullptr;

TEST_F(Lv2Bundle, LoadsAndRunsWithoutAWordOnStderr) {
    // The load log must be empty before any plug-in is looked at.
    EXPECT_EQ(world->loadLog(), "");
    for (const char* uri : {ORBISTO_LV2_STEREO_URI, ORBISTO_LV2_MONO_URI}) {
        const LilvPlugin* plugin = world->plugin(uri);
        ASSERT_NE(plugin, nullptr) << uri;
        EXPECT_TRUE(lilv_plugin_verify(plugin)) << uri;
        // Both instantiation and one 256-frame run happen inside the capture, so any text printed
        // by either one counts against the plug-in.
        const std::string said = lv2rig::captureStderr([&] {
            lv2rig::Instance instance(*world, uri, 48000.0);
            // An ASSERT inside the lambda returns only from the lambda. A failed instance ends the
            // capture early, and the test still checks what was printed.
            ASSERT_TRUE(instance.ok());
            std::vector<float> in(256, 0.25f), outL(256), outR(256);
            instance.run(in.data(), in.data(), outL.data(), outR.data(), 256);
        });
        EXPECT_EQ(said, "") << uri;
        const LilvPluginClass* cls = lilv_plugin_get_class(plugin);
        // Both plug-ins must be in the LV2 spatial plugin class.
        EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(cls)), LV2_CORE__SpatialPlugin);
    }
    // lilv_plugin_get_name returns a new node that the caller owns, hence the free after each
    // check.
    LilvNode* name = lilv_plugin_get_name(world->plugin(ORBISTO_LV2_STEREO_URI));
    EXPECT_STREQ(lilv_node_as_string(name), "Orbisto");
    lilv_node_free(name);
    name = lilv_plugin_get_name(world->plugin(ORBISTO_LV2_MONO_URI));
    EXPECT_STREQ(lilv_node_as_string(name), "Orbisto Mono");
    lilv_node_free(name);
}

TEST_F(Lv2Bundle, ControlInputsAreTheParametersWithRangesUnitsAndKinds) {
    // One row for each control input port, in port order.
    struct Expected {
        uint32_t index;
        const char* symbol;
        float minimum, maximum;
        // An enumeration must also carry the integer property, while toggled ports must not, as
        // the checks below require.
        const char* kind;  // "", "toggled", "integer", "enumeration"
        const char* unit;  // units: URI or ""
        bool logarithmic;
        // Scale points are sorted by value before comparing, so this list is in value order
        // whatever order lilv returns them in.
        std::vector<std::string> labels;  // scale points in value order
    };
    const std::vector<Expected> table = {
        {0, "rate", 0.01f, 20.0f, "", LV2_UNITS__hz, true, {}},
        {1, "tempo_sync", 0, 1, "toggled", "", false, {}},
        {2, "depth", 0, 100, "", LV2_UNITS__pc, false, {}},
        {3, "start_phase", 0, 360, "", LV2_UNITS__degree, false, {}},
        {4, "phase_offset", 0, 360, "", LV2_UNITS__degree, false, {}},
        {5, "bias", -99, 99, "", "", false, {}},
        {6, "shape", 0, 10, "enumeration", "", false,
         {"sine", "duo sine", "tri sine", "triangle", "steps", "ramp ->", "ramp <-",
          "wide square", "square", "diverge", "converge"}},
        {7, "pan_law", 0, 3, "enumeration", "", false, {"equal power", "m500", "equal dist", "linear"}},
        {8, "trig_source", 0, 4, "enumeration", "", false,
         {"free", "audio", "note trig", "note pos", "pan cc"}},
        {9, "trig_threshold", -40, 0, "", LV2_UNITS__db, false, {}},
        {10, "trig_time", 2, 20100, "integer", LV2_UNITS__ms, false, {"INF"}},
        {11, "trig_attack", 1, 10000, "integer", LV2_UNITS__ms, false, {}},
        {12, "trig_decay", 100, 10000, "integer", LV2_UNITS__ms, false, {}},
        {13, "trig_count", 1, 16, "integer", "", false, {}},
        {14, "trig_invert", 0, 1, "toggled", "", false, {}},
        {15, "sum_inputs", 0, 1, "toggled", "", false, {}},
        {16, "sync_rate", 0, 17, "enumeration", "", false,
         {"1/32", "1/16T", "1/16", "1/8 T", "1/16.", "1/8", "1/4 T", "1/8.", "1/4", "1/2 T",
          "1/4.", "1/2", "1/1 T", "1/2.", "1/1", "2/1 T", "1/1.", "2/1"}},
    };
    for (bool mono : {false, true}) {
        const LilvPlugin* plugin = world->plugin(mono ? ORBISTO_LV2_MONO_URI : ORBISTO_LV2_STEREO_URI);
        // The expected port count comes from numPorts, because the mono plug-in has one audio
        // input fewer than the stereo one.
        ASSERT_EQ(lilv_plugin_get_num_ports(plugin), numPorts(mono));
        for (const Expected& e : table) {
            SCOPED_TRACE(e.symbol);
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, e.index);
            ASSERT_NE(port, nullptr);
            EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), e.symbol);
            EXPECT_TRUE(lilv_port_is_a(plugin, port, world->uri(LV2_CORE__ControlPort)));
            EXPECT_TRUE(lilv_port_is_a(plugin, port, world->uri(LV2_CORE__InputPort)));
            // lilv_port_get_range hands back new nodes for the default, minimum and maximum, and
            // all three are freed below.
            LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
            lilv_port_get_range(plugin, port, &def, &min, &max);
            // The ranges are compared with exact float equality, so the bounds in the description
            // must be written as these exact numbers.
            EXPECT_EQ(lilv_node_as_float(min), e.minimum);
            EXPECT_EQ(lilv_node_as_float(max), e.maximum);
            // The default is program 0's value, as its preset sets it.
            EXPECT_GE(lilv_node_as_float(def), e.minimum);
            EXPECT_LE(lilv_node_as_float(def), e.maximum);
            lilv_node_free(def);
            lilv_node_free(min);
            lilv_node_free(max);
            const std::string kind = e.kind;
            EXPECT_EQ(hasProperty(plugin, port, LV2_CORE__toggled), kind == "toggled");
            EXPECT_EQ(hasProperty(plugin, port, LV2_CORE__enumeration), kind == "enumeration");
            EXPECT_EQ(hasProperty(plugin, port, LV2_CORE__integer),
                      kind == "integer" || kind == "enumeration");
            EXPECT_EQ(hasProperty(plugin, port, LV2_PORT_PROPS__logarithmic), e.logarithmic);
            // The unit is the first units:unit value of the port. A port with no unit value
            // compares as the empty string.
            LilvNodes* units = lilv_port_get_value(plugin, port, world->uri(LV2_UNITS__unit));
            const std::string unit = units && lilv_nodes_size(units)
                                         ? lilv_node_as_uri(lilv_nodes_get_first(units))
                                         : "";
            lilv_nodes_free(units);
            EXPECT_EQ(unit, e.unit);
            LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
            std::vector<std::pair<float, std::string>> found;
            LILV_FOREACH (scale_points, i, points) {
                const LilvScalePoint* p = lilv_scale_points_get(points, i);
                found.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(p)),
                                   lilv_node_as_string(lilv_scale_point_get_label(p)));
            }
            lilv_scale_points_free(points);
            // Pairs sort by value first, so the labels come out in value order.
            std::sort(found.begin(), found.end());
            std::vector<std::string> labels;
            for (size_t i = 0; i < found.size(); ++i) {
                labels.push_back(found[i].second);
                // Values must run 0, 1, 2 and so on only when a port has more than one label. A
                // single label, such as trig_time's, may sit at any value, and only its text is
                // compared.
                if (e.labels.size() > 1) {
                    EXPECT_EQ(found[i].first, static_cast<float>(i));
                }
            }
            // A port without scale points expects an empty list.
            EXPECT_EQ(labels, e.labels);
        }
    }
}

TEST_F(Lv2Bundle, OutputsAtomPortsAndAudioPortsSitWhereTheSharedHeaderSays) {
    // The output control ports, in order starting at kFirstOutputPort. Both plug-ins share this
    // order.
    const std::vector<std::string> outputs = {
        "input_level_l", "input_level_r", "output_level_l", "output_level_r", "gain_l", "gain_r",
        "phase", "offset_phase", "threshold_level", "trig_counter", "trig_total", "learn_parameter"};
    for (bool mono : {false, true}) {
        const LilvPlugin* plugin = world->plugin(mono ? ORBISTO_LV2_MONO_URI : ORBISTO_LV2_STEREO_URI);
        // Both helpers look up the port by index on each call, so a missing index would give a
        // null port to lilv.
        const auto symbol = [plugin](uint32_t index) {
            return std::string(lilv_node_as_string(
                lilv_port_get_symbol(plugin, lilv_plugin_get_port_by_index(plugin, index))));
        };
        const auto is = [plugin](uint32_t index, const char* type) {
            return lilv_port_is_a(plugin, lilv_plugin_get_port_by_index(plugin, index),
                                  world->uri(type));
        };
        for (uint32_t i = 0; i < outputs.size(); ++i) {
            EXPECT_EQ(symbol(kFirstOutputPort + i), outputs[i]);
            EXPECT_TRUE(is(kFirstOutputPort + i, LV2_CORE__OutputPort));
            EXPECT_TRUE(is(kFirstOutputPort + i, LV2_CORE__ControlPort));
        }
        EXPECT_EQ(symbol(kControlPort), "control");
        EXPECT_EQ(symbol(kNotifyPort), "notify");
        // Both atom ports must be connection-optional, which lets a host leave them unconnected.
        for (uint32_t atomPort : {uint32_t(kControlPort), uint32_t(kNotifyPort)}) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, atomPort);
            EXPECT_TRUE(hasProperty(plugin, port, LV2_CORE__connectionOptional));
            EXPECT_TRUE(is(atomPort, LV2_ATOM__AtomPort));
        }
        const LilvPort* control = lilv_plugin_get_port_by_index(plugin, kControlPort);
        // The control port must declare support for both MIDI events and time positions.
        EXPECT_TRUE(lilv_port_supports_event(plugin, control, world->uri(LV2_MIDI__MidiEvent)));
        EXPECT_TRUE(lilv_port_supports_event(plugin, control, world->uri(LV2_TIME__Position)));

        // In stereo the first two audio ports are inputs. In mono only kFirstAudioPort is an
        // input, and firstAudioOutput(mono) marks where the outputs begin.
        const std::vector<std::string> audio =
            mono ? std::vector<std::string>{"in", "out_l", "out_r"}
                 : std::vector<std::string>{"in_l", "in_r", "out_l", "out_r"};
        for (uint32_t i = 0; i < audio.size(); ++i) {
            EXPECT_EQ(symbol(kFirstAudioPort + i), audio[i]);
            EXPECT_TRUE(is(kFirstAudioPort + i, LV2_CORE__AudioPort));
            EXPECT_TRUE(is(kFirstAudioPort + i, kFirstAudioPort + i < firstAudioOutput(mono)
                                                    ? LV2_CORE__InputPort
                                                    : LV2_CORE__OutputPort));
        }
    }
}

// Each factory program is a preset of both plug-ins under its own name, and
// its port values give the effect the program's normalized values: where a
// port is continuous exactly, or the nearest float where no port value maps
// there (a threshold step is coarser than a normalized one near 0 dB); where
// it is stepped, the same step.
TEST_F(Lv2Bundle, PresetsAreTheFactoryProgramsByNameAndValue) {
    // The VST build is loaded too, because each preset's label must equal that build's name for
    // the same program.
    std::string error;
    auto vst = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error);
    ASSERT_TRUE(vst) << error;
    const PortMap& map = PortMap::instance();
    LilvNode* presetClass = world->uri(LV2_PRESETS__Preset);
    LilvNode* label = world->uri(LILV_NS_RDFS "label");
    for (bool mono : {false, true}) {
        const LilvPlugin* plugin = world->plugin(mono ? ORBISTO_LV2_MONO_URI : ORBISTO_LV2_STEREO_URI);
        LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
        // Each plug-in must relate exactly 23 presets, one for each factory program.
        EXPECT_EQ(lilv_nodes_size(presets), 23u);
        lilv_nodes_free(presets);
        for (int program = 0; program < kFactoryProgramCount; ++program) {
            SCOPED_TRACE(program);
            const std::string uri = twin::presetUri(mono, program);
            // Finds the rdfs:label values of the preset's URI node, and exactly one label is
            // required.
            LilvNodes* labels = lilv_world_find_nodes(world->get(), world->uri(uri.c_str()), label, nullptr);
            ASSERT_EQ(lilv_nodes_size(labels), 1u);
            EXPECT_EQ(lilv_node_as_string(lilv_nodes_get_first(labels)),
                      vst->programNameIndexed(program));
            lilv_nodes_free(labels);

            lv2rig::Instance instance(*world, mono ? ORBISTO_LV2_MONO_URI : ORBISTO_LV2_STEREO_URI, 44100.0);
            // Every control port is set to NaN before the preset is applied, so a port the preset
            // skips stays NaN and is reported.
            for (uint32_t port = 0; port < kNumControlInputs; ++port) instance.control(port) = NAN;
            instance.applyPreset(uri);
            for (uint32_t port = 0; port < kNumControlInputs; ++port) {
                const float value = instance.control(port);
                const float normalized = kFactoryPrograms[program].values[parameterOfPort(port)];
                ASSERT_FALSE(std::isnan(value)) << "the preset leaves port " << port << " out";
                // Continuous ports are compared in normalized space, allowing one float step
                // either way. For a normalized 0.5, the values just below and just above 0.5 also
                // pass. Stepped ports must land exactly on the step the map gives.
                if (map.input(port).kind == PortKind::kContinuous) {
                    const float reached = map.toNormalized(port, value);
                    EXPECT_TRUE(reached == normalized ||
                                reached == std::nextafter(normalized, 0.0f) ||
                                reached == std::nextafter(normalized, 1.0f))
                        << port << ": " << reached << " for " << normalized;
                } else
                    EXPECT_EQ(value, map.naturalValue(port, normalized)) << port;
            }
        }
    }
    // The defaults are program 0's values.
    lv2rig::Instance defaults(*world, ORBISTO_LV2_STEREO_URI, 44100.0);
    // defaults holds the values present right after instantiation, while first has preset 0
    // applied, and the two are compared port by port.
    lv2rig::Instance first(*world, ORBISTO_LV2_STEREO_URI, 44100.0);
    first.applyPreset(twin::presetUri(false, 0));
    for (uint32_t port = 0; port < kNumControlInputs; ++port)
        EXPECT_EQ(defaults.control(port), first.control(port)) << port;
}

TEST_F(Lv2Bundle, TheDspLibraryExportsOnlyItsEntryPointAndNoDrawingLibraries) {
    // awk keeps the third field, the symbol name, so lv2_descriptor must be the only dynamic
    // symbol the library defines.
    EXPECT_EQ(lv2rig::commandLines("nm -D --defined-only " + kDsp + " | awk '{print $3}'"),
              (std::set<std::string>{"lv2_descriptor"}));
    // Each NEEDED line names a library loaded with the DSP one, and none of them may be X11 or
    // cairo.
    for (const std::string& needed : lv2rig::commandLines("readelf -d " + kDsp + " | grep NEEDED")) {
        EXPECT_EQ(needed.find("libX11"), std::string::npos) << needed;
        EXPECT_EQ(needed.find("libcairo"), std::string::npos) << needed;
    }
    void* library = dlopen(kDsp.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto descriptor = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
    ASSERT_NE(descriptor, nullptr);
    // Index 0 gives the stereo plug-in and 1 the mono one. Every other index, including the
    // largest uint32_t, must give null.
    EXPECT_STREQ(descriptor(0)->URI, ORBISTO_LV2_STEREO_URI);
    EXPECT_STREQ(descriptor(1)->URI, ORBISTO_LV2_MONO_URI);
    EXPECT_EQ(descriptor(2), nullptr);
    EXPECT_EQ(descriptor(0xFFFFFFFFu), nullptr);
    dlclose(library);
}

}  // namespace
