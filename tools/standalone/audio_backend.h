// Where the standalone window's audio comes from and goes to. The demo-loop
// player is one back end; a live audio server can be another.
#pragma once

#include <string>

#include "tools/vsthost/vst_host.h"

namespace standalone {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual double sampleRate() const = 0;
    virtual int blockSize() const = 0;
    // Starts driving the effect (already started at this rate and block size)
    // on an audio thread of its own. Answers false and a one-line reason.
    virtual bool start(vsthost::Plugin* plugin, std::string* error) = 0;
    // Stops and joins the audio thread; the effect is no longer called afterwards.
    virtual void stop() = 0;
};

}  // namespace standalone
