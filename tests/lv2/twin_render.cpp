// The twin renders: the same script through Orbisto.so and through LV2.
#include "tests/lv2/twin_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/factory_programs.h"
#include "lv2/port_map.h"
#include "tools/render/demo_signal.h"
#include "tools/vsthost/vst_host.h"

namespace twin {

namespace {

using namespace orbisto_lv2;

// The song position at a block start, counted from the last relocation the
// way a host counts it: elapsed time times the tempo.
const Locate* locateAt(const Script& s, int64_t frame) {
    // Keeps the last locate at or before the frame, so it relies on the locates being listed in
    // frame order; before the first locate it answers null and the VST render leaves the time info
    // as it was.
    const Locate* found = nullptr;
    for (const Locate& l : s.locates)
        if (l.frame <= frame) found = &l;
    return found;
}

// The port values a preset (or, for -1, the defaults: program 0) sets.
std::vector<float> presetPorts(int program) {
    const PortMap& map = PortMap::instance();
    // Program -1 reads program 0, the values the plug-in starts with.
    const FactoryProgram& factory = kFactoryPrograms[program < 0 ? 0 : program];
    std::vector<float> ports(kNumControlInputs);
    // Each port takes the normalized value of the parameter parameterOfPort names, turned into the
    // port's own units by valueFor.
    for (uint32_t port = 0; port < kNumControlInputs; ++port)
        ports[port] = map.valueFor(port, factory.values[parameterOfPort(port)]);
    return ports;
}

}  // namespace

std::vector<int64_t> Script::blockStarts() const {
    std::vector<int64_t> starts;
    size_t k = 0;
    // Adds the pattern's lengths in turn, so the pattern must be non-empty and hold no zero: {512,
    // 64} over 600 frames gives starts 0, 512, 576, and the last block ends at frames.
    for (int64_t at = 0; at < frames; at += blockPattern[k++ % blockPattern.size()])
        starts.push_back(at);
    return starts;
}

std::string presetUri(bool mono, int program) {
    char number[16];
    // Preset numbers are one-based with two digits: program 0 gives "01", program 19 gives "20".
    std::snprintf(number, sizeof number, "%02d", program + 1);
    return std::string(mono ? ORBISTO_LV2_MONO_URI : ORBISTO_LV2_STEREO_URI) +
           ORBISTO_LV2_PRESET_INFIX + number;
}

void demoInput(const Script& s, std::vector<float>* left, std::vector<float>* right) {
    left->resize(static_cast<size_t>(s.frames));
    right->resize(static_cast<size_t>(s.frames));
    // Both vectors are filled for every frame from the frame, rate and tempo alone, so each render
    // and writeStereo see the same input.
    for (int64_t t = 0; t < s.frames; ++t)
        render::demoSample(t, s.rate, s.tempo, &(*left)[t], &(*right)[t]);
}

Script busyScript(bool mono) {
    Script s;
    s.mono = mono;
    s.frames = 66150;
    // Mixed lengths, down to 1 and 7 frames, put block boundaries at odd places.
    s.blockPattern = {512, 64, 1000, 1, 333, 2048, 7};
    s.tempo = 123.0f;
    const std::vector<int64_t> starts = s.blockStarts();
    const auto startNear = [&starts](double fraction) {
        // Every scripted event sits exactly on a block start, where both renders apply changes and
        // locates; fractions below 1 keep the index inside the list.
        return starts[static_cast<size_t>(fraction * static_cast<double>(starts.size()))];
    };
    // The third locate stops the song at beat 31.25 (speed 0) and the fourth resumes it from the
    // same beat.
    s.locates = {{0, 2.5, 1.0f},
                 {startNear(0.40), 17.0, 1.0f},
                 {startNear(0.55), 31.25, 0.0f},
                 {startNear(0.65), 31.25, 1.0f}};
    // At 123 bpm and 44100 Hz a beat is about 21512 frames.
    const double framesPerBeat = 60.0 / s.tempo * s.rate;
    for (int k = 0;; ++k) {
        // A note every three quarters of a beat, each released a quarter beat later; notes step by
        // 7 semitones from 36, wrapping below 128, and note k = 3 has velocity 0.
        const auto frame = static_cast<int64_t>(k * 0.75 * framesPerBeat);
        if (frame >= s.frames) break;
        const auto note = static_cast<uint8_t>((36 + 7 * k) % 128);
        s.midi.push_back({frame, 0x90, note, static_cast<uint8_t>(k == 3 ? 0 : 100)});
        s.midi.push_back({frame + static_cast<int64_t>(0.25 * framesPerBeat), 0x80, note, 0});
    }
    // Controller 10 every 2000 frames, 17 frames in, its value stepping by 13 modulo 128.
    for (int k = 0; k * 2000 < s.frames; ++k)
        s.midi.push_back({k * 2000 + 17, 0xB0, 10, static_cast<uint8_t>((k * 13) % 128)});
    // Controller 123, the MIDI all-notes-off message, three frames into the block at the middle.
    s.midi.push_back({startNear(0.5) + 3, 0xB0, 123, 0});
    // Both renders take MIDI in frame order; a stable sort keeps events with the same frame in the
    // order they were added.
    std::stable_sort(s.midi.begin(), s.midi.end(),
                     [](const MidiAt& a, const MidiAt& b) { return a.frame < b.frame; });
    s.changes = {{startNear(0.30), 2, 62.5f},          // depth
                 {startNear(0.35), 4, 97.3f},          // phase offset
                 {startNear(0.70), kTempoSyncPort, 1.0f},
                 {startNear(0.72), kRateNotePort, 5.0f},
                 {startNear(0.75), kRatePort, 3.3f},
                 {startNear(0.80), kTempoSyncPort, 0.0f},
                 {startNear(0.85), 5, -12.0f}};        // bias
    return s;
}

Audio renderVst(const Script& s, int program) {
    vsthost::HostConfig config;
    // A mono script leaves the second input unconnected, and a script without transport gives no
    // time info.
    config.inputConnected[1] = !s.mono;
    config.timeInfoAvailable = s.transport;
    std::string error;
    auto plugin = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error, config);
    if (!plugin) throw std::runtime_error(error);
    plugin->start(s.rate, 512);
    if (program >= 0) plugin->dispatch(effSetProgram, 0, program);

    // The LV2 plug-in's rule: Rate follows the Hz port while Sync is off and
    // the note-value port while it is on.
    const PortMap& map = PortMap::instance();
    std::vector<float> ports = presetPorts(program);
    const auto synced = [&plugin]() { return plugin->getParameter(kTempoSyncPort) > 0.5f; };
    // A Rate port write reaches parameter 0 only when that port is the one the current Sync mode
    // reads; otherwise it is only remembered in ports.
    const auto applyPort = [&](uint32_t port, float value) {
        ports[port] = value;
        if (port == kRatePort || port == kRateNotePort) {
            if (port == portOfParameter(0, synced())) plugin->setParameter(0, map.toNormalized(port, value));
            return;
        }
        const bool wasSynced = synced();
        plugin->setParameter(parameterOfPort(port), map.toNormalized(port, value));
        // When a change flips Sync, Rate is reloaded from the port of the new mode: in busyScript
        // the Hz port's 3.3 is only stored while synced and takes effect when Sync goes off.
        if (synced() != wasSynced) {
            const uint32_t ratePort = portOfParameter(0, synced());
            plugin->setParameter(0, map.toNormalized(ratePort, ports[ratePort]));
        }
    };

    std::vector<float> inL, inR;
    demoInput(s, &inL, &inR);
    // Feeds the second input of a mono plug-in.
    std::vector<float> silence(static_cast<size_t>(s.frames), 0.0f);
    Audio out;
    out.left.resize(static_cast<size_t>(s.frames));
    out.right.resize(static_cast<size_t>(s.frames));
    size_t nextMidi = 0;
    std::vector<vsthost::MidiMessage> block;
    const std::vector<int64_t> starts = s.blockStarts();
    for (size_t b = 0; b < starts.size(); ++b) {
        const int64_t start = starts[b];
        const int64_t end = b + 1 < starts.size() ? starts[b + 1] : s.frames;
        for (const PortChange& c : s.changes)
            if (c.frame == start) applyPort(c.port, c.value);
        if (const Locate* l = locateAt(s, start)) {
            VstTimeInfo& info = plugin->config().timeInfo;
            const double tempo = static_cast<double>(s.tempo) * 4.0 / 4.0;
            // Beat plus elapsed seconds times beats per second times speed: a locate at beat 2.5
            // and frame 0 gives 2.5 + 1 s × 123 / 60 = 4.55 at frame 44100.
            info.ppqPos = l->beat + static_cast<double>(start - l->frame) / s.rate * tempo / 60.0 *
                                        static_cast<double>(l->speed);
            info.tempo = tempo;
        }
        block.clear();
        // Events before the block's end go to it with offsets from its start; earlier ones were
        // taken by earlier blocks.
        while (nextMidi < s.midi.size() && s.midi[nextMidi].frame < end) {
            const MidiAt& m = s.midi[nextMidi++];
            block.push_back({static_cast<int32_t>(m.frame - start), m.status, m.data1, m.data2});
        }
        // Events go in before the audio call so they apply within this block.
        if (!block.empty()) plugin->processEvents(block);
        float* inputs[2] = {&inL[start], s.mono ? &silence[start] : &inR[start]};
        float* outputs[2] = {&out.left[start], &out.right[start]};
        plugin->processReplacing(inputs, outputs, static_cast<int32_t>(end - start));
    }
    return out;
}

Audio renderLv2(lv2rig::World& world, const Script& s, int program, const Lv2Setup& setup) {
    lv2rig::Instance lv2(world, s.mono ? ORBISTO_LV2_MONO_URI : ORBISTO_LV2_STEREO_URI, s.rate,
                         setup.uridMap);
    if (!lv2.ok()) throw std::runtime_error("the LV2 plug-in refused to start");
    if (program >= 0) lv2.applyPreset(presetUri(s.mono, program));
    // The preset is applied before ports are disconnected.
    for (uint32_t port : setup.unconnected) lv2.disconnect(port);

    std::vector<float> inL, inR;
    demoInput(s, &inL, &inR);
    Audio out;
    out.left.resize(static_cast<size_t>(s.frames));
    out.right.resize(static_cast<size_t>(s.frames));
    size_t nextMidi = 0;
    const std::vector<int64_t> starts = s.blockStarts();
    for (size_t b = 0; b < starts.size(); ++b) {
        const int64_t start = starts[b];
        const int64_t end = b + 1 < starts.size() ? starts[b + 1] : s.frames;
        for (const PortChange& c : s.changes)
            if (c.frame == start) lv2.control(c.port) = c.value;
        // The LV2 plug-in hears a position only at locates on a block start, and only with
        // transport; between them it must count the song position itself.
        if (s.transport)
            for (const Locate& l : s.locates)
                if (l.frame == start) lv2.addPosition(0, {l.beat, s.tempo, l.speed});
        while (nextMidi < s.midi.size() && s.midi[nextMidi].frame < end) {
            const MidiAt& m = s.midi[nextMidi++];
            lv2.addMidi(static_cast<uint32_t>(m.frame - start), m.status, m.data1, m.data2);
        }
        if (setup.inPlace) {
            // Hosts may hand the plug-in one buffer for an input and an output.
            std::copy(&inL[start], &inL[end], &out.left[start]);
            std::copy(&inR[start], &inR[end], &out.right[start]);
            lv2.run(&out.left[start], s.mono ? &out.left[start] : &out.right[start],
                    &out.left[start], &out.right[start], static_cast<uint32_t>(end - start));
            continue;
        }
        lv2.run(&inL[start], &inR[start], &out.left[start], &out.right[start],
                static_cast<uint32_t>(end - start));
    }
    return out;
}

std::string firstDifference(const Audio& a, const Audio& b) {
    if (a.left.size() != b.left.size() || a.right.size() != b.right.size()) return "lengths differ";
    for (size_t i = 0; i < a.left.size(); ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            const float x = ch ? a.right[i] : a.left[i];
            const float y = ch ? b.right[i] : b.left[i];
            // Compares bit patterns, so 0 and -0 differ while identical NaNs match; left is
            // checked before right at each sample.
            if (std::memcmp(&x, &y, sizeof x) != 0) {
                char text[160];
                std::snprintf(text, sizeof text, "%s sample %zu: %.9g vs %.9g",
                              ch ? "right" : "left", i, static_cast<double>(x),
                              static_cast<double>(y));
                // For example "left sample 12: 0.5 vs 0.25".
                return text;
            }
        }
    }
    return "";
}

}  // namespace twin
