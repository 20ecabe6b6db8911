// One plug-in instance loaded through the host library and one reference model, driven by
// the same host calls and compared block by block.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/reference/reference_panner.h"
#include "tests/engine/reference/reference_transport.h"
#include "tools/vsthost/vst_host.h"

namespace reference {

struct Mismatch {
    bool found = false;
    std::string text;
};

inline uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// One plug-in instance and one reference model driven by the same host calls.
class Pair {
public:
    Pair(double rate, bool mono, int32_t program) : rate_(rate), mono_(mono)
    {
        vsthost::HostConfig config;
        config.inputConnected[1] = !mono;
        std::string error;
        plugin_ = vsthost::Plugin::load(ORBISTO_PLUGIN_PATH, &error, config);
        if (!plugin_) {
            loadError_ = error;
            return;
        }
        plugin_->start(rate, kMaxBlock);
        ref_.setSampleRate(static_cast<float>(rate));
        ref_.resume(!mono);
        if (program >= 0)
            setProgram(program);
    }

    bool ok() const { return plugin_ != nullptr; }
    void setInPlace(bool on) { inPlace_ = on; }

    // Suspend, a new sample rate and input layout, resume: what a host does when the
    // session's rate or routing changes.
    void restart(double rate, bool mono)
    {
        mono_ = mono;
        plugin_->dispatch(effMainsChanged, 0, 0);
        plugin_->config().sampleRate = rate;
        plugin_->config().inputConnected[1] = !mono;
        plugin_->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        plugin_->dispatch(effMainsChanged, 0, 1);
        ref_.setSampleRate(static_cast<float>(rate));
        ref_.resume(!mono);
    }
    const std::string& loadError() const { return loadError_; }
    vsthost::Plugin& plugin() { return *plugin_; }
    ReferencePanner& model() { return ref_; }

    void setProgram(int32_t program)
    {
        plugin_->dispatch(effSetProgram, 0, program);
        ref_.setProgram(program);
    }
    void setParameter(int32_t index, float value)
    {
        plugin_->setParameter(index, value);
        ref_.setParameter(index, value);
    }
    // One event list before the next block.
    void midi(const std::vector<vsthost::MidiMessage>& messages)
    {
        plugin_->processEvents(messages);
        for (const vsthost::MidiMessage& m : messages)
            ref_.midiEvent(m.status, m.data1, m.data2);
    }

    // Runs one block of `frames` samples from the signals at `start`; reports the first
    // sample that differs. Mono hosts leave the second input as garbage (NaN here),
    // which the plug-in must not read.
    Mismatch block(const std::vector<float>& left, const std::vector<float>& right, int64_t start,
                   int32_t frames, const VstTimeInfo* time)
    {
        plugin_->config().timeInfoAvailable = time != nullptr;
        if (time)
            plugin_->config().timeInfo = *time;

        // A negative count is a host error the effect treats as an empty block.
        const size_t used = static_cast<size_t>(std::max(frames, 0));
        inL_.assign(left.begin() + start, left.begin() + start + static_cast<int64_t>(used));
        if (mono_)
            inR_.assign(used, std::numeric_limits<float>::quiet_NaN());
        else
            inR_.assign(right.begin() + start, right.begin() + start + static_cast<int64_t>(used));
        gotL_.assign(used + 1, -7.0f);
        gotR_.assign(used + 1, -7.0f);
        wantL_.assign(used + 1, -7.0f);
        wantR_.assign(used + 1, -7.0f);

        float* ins[2] = {inL_.data(), inR_.data()};
        float* got[2] = {gotL_.data(), gotR_.data()};
        float* want[2] = {wantL_.data(), wantR_.data()};
        float** pluginIns = ins;
        if (inPlace_) {
            // Hosts may hand the same buffers in and out.
            std::copy(inL_.begin(), inL_.end(), gotL_.begin());
            std::copy(inR_.begin(), inR_.end(), gotR_.begin());
            pluginIns = got;
        }
        const int64_t askedBefore = plugin_->requestCount(audioMasterGetTime);
        plugin_->processReplacing(pluginIns, got, frames);
        ref_.processReplacing(ins, want, frames, time);
        const int64_t asked = plugin_->requestCount(audioMasterGetTime) - askedBefore;

        Mismatch m;
        for (int32_t i = 0; i <= static_cast<int32_t>(used) && !m.found; ++i) {
            for (int32_t ch = 0; ch < 2; ++ch) {
                const float g = got[ch][i], w = want[ch][i];
                if (bitsOf(g) == bitsOf(w) || (std::isnan(g) && std::isnan(w)))
                    continue;  // NaN payloads carry no meaning
                std::ostringstream s;
                s.precision(9);
                s << "sample " << (start + i) << " (block offset " << i << " of " << frames
                  << ") channel " << ch << ": expected " << w << " got " << g;
                if (i == static_cast<int32_t>(used))
                    s << " [written past the block end]";
                m.found = true;
                m.text = s.str();
                break;
            }
        }
        if (!m.found && asked != (ref_.askedForTime() ? 1 : 0)) {
            m.found = true;
            m.text = "time info asked " + std::to_string(asked) + " times at sample " +
                     std::to_string(start) + ", expected " +
                     std::to_string(ref_.askedForTime() ? 1 : 0);
        }
        return m;
    }

private:
    double rate_;
    bool mono_;
    bool inPlace_ = false;
    std::unique_ptr<vsthost::Plugin> plugin_;
    std::string loadError_;
    ReferencePanner ref_;
    std::vector<float> inL_, inR_, gotL_, gotR_, wantL_, wantR_;
};

}  // namespace reference
