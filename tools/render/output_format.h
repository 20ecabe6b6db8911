// The file type an output path names by its extension, and the sample format written into it.
#pragma once

#include <string>

namespace render {

struct OutputFormat {
    int format = 0;              // libsndfile major type | subformat
    std::string typeName;        // "Ogg Opus", for messages
    double compression = -1.0;   // a lossy codec's libsndfile compression level (0 = best)
    bool variableBitrate = false;
};

// Chooses what to write into path for audio at rate Hz: the type from the
// extension; the source's sample format (a libsndfile subformat, 0 for generated
// audio) where the container holds it, never below 16 bits; float for lossy or
// generated sources (24-bit where float does not fit). Answers false and a
// one-line reason when the extension is unknown, or --float or the rate does not
// fit the type (nothing is resampled).
bool chooseOutputFormat(const std::string& path, int sourceSubformat, bool floatOutput,
                        double rate, OutputFormat* out, std::string* error);

// The rate the demo renders at into path when none is asked for: defaultRate,
// or the highest rate the type holds when it cannot hold that (Opus: 48000).
double demoRateFor(const std::string& path, double defaultRate);

}  // namespace render
