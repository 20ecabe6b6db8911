// The extension table: which libsndfile type each extension writes, the rates a
// lossy codec holds and the quality it is written at.
#include "tools/render/output_format.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace render {

namespace {

constexpr int kOpusRates[] = {8000, 12000, 16000, 24000, 48000, 0};
constexpr int kMpegRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 0};

// libsndfile spreads the compression level 0..1 over 256..6 kbit/s per Opus
// channel; this level asks for 128 kbit/s per channel.
constexpr double kOpusCompression = 1.0 - (128000.0 - 6000.0) / 250000.0;

struct OutputType {
    const char* extensions[3];
    const char* name;
    int major;
    int codec;                 // a lossy type's codec subformat; 0 for sample containers
    double compression;        // Vorbis: quality 0.8; MP3: VBR V0
    bool variableBitrate;
    const int* rates;          // the only rates the type holds (0-ended), or null
    int maxRate;               // with rates null: the highest rate it holds, 0 for any
};

const OutputType kTypes[] = {
    {{"wav"}, "WAV", SF_FORMAT_WAV, 0, -1.0, false, nullptr, 0},
    {{"flac"}, "FLAC", SF_FORMAT_FLAC, 0, -1.0, false, nullptr, 0},
    {{"aif", "aiff", "aifc"}, "AIFF", SF_FORMAT_AIFF, 0, -1.0, false, nullptr, 0},
    {{"caf"}, "CAF", SF_FORMAT_CAF, 0, -1.0, false, nullptr, 0},
    {{"w64"}, "Wave64", SF_FORMAT_W64, 0, -1.0, false, nullptr, 0},
    {{"rf64"}, "RF64", SF_FORMAT_RF64, 0, -1.0, false, nullptr, 0},
    {{"au", "snd"}, "AU", SF_FORMAT_AU, 0, -1.0, false, nullptr, 0},
    // Past 200 kHz the Vorbis encoder has no mode and writes nothing readable.
    {{"ogg", "oga"}, "Ogg Vorbis", SF_FORMAT_OGG, SF_FORMAT_VORBIS, 0.2, false, nullptr, 200000},
    {{"opus"}, "Ogg Opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, kOpusCompression, false, kOpusRates, 0},
    {{"mp3"}, "MP3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, 0.0, true, kMpegRates, 0},
};

std::string lowerExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

const OutputType* typeFor(const std::string& path) {
    const std::string ext = lowerExtension(path);
    for (const OutputType& t : kTypes)
        for (const char* e : t.extensions)
            if (e && ext == e) return &t;
    return nullptr;
}

std::string knownExtensions() {
    std::string list;
    for (const OutputType& t : kTypes)
        for (const char* e : t.extensions)
            if (e) list += (list.empty() ? "." : " .") + std::string(e);
    return list;
}

bool holdsRate(const OutputType& t, int rate) {
    if (t.rates) {
        for (const int* r = t.rates; *r; ++r)
            if (*r == rate) return true;
        return false;
    }
    return t.maxRate == 0 || rate <= t.maxRate;
}

std::string ratesText(const OutputType& t) {
    if (!t.rates) return "up to " + std::to_string(t.maxRate) + " Hz";
    std::string text;
    for (const int* r = t.rates; *r; ++r)
        text += (text.empty() ? "" : r[1] ? ", " : " or ") + std::to_string(*r);
    return text + " Hz";
}

// The sample formats worth keeping from a source, best first: linear formats of
// 16 bits or more as they are (ALAC as itself, else as PCM of its width);
// narrower, companded and ADPCM sources become 16-bit, since the panned output
// carries more detail than they held; decoded lossy or generated audio is float.
std::vector<int> keptSubformats(int source) {
    switch (source) {
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE: return {source};
        case SF_FORMAT_ALAC_16: return {source, SF_FORMAT_PCM_16};
        case SF_FORMAT_ALAC_20:
        case SF_FORMAT_ALAC_24: return {source, SF_FORMAT_PCM_24};
        case SF_FORMAT_ALAC_32: return {source, SF_FORMAT_PCM_32};
        case SF_FORMAT_DWVW_24: return {SF_FORMAT_PCM_24};
        case 0:
        case SF_FORMAT_VORBIS:
        case SF_FORMAT_OPUS:
        case SF_FORMAT_MPEG_LAYER_I:
        case SF_FORMAT_MPEG_LAYER_II:
        case SF_FORMAT_MPEG_LAYER_III: return {SF_FORMAT_FLOAT};
        default: return {SF_FORMAT_PCM_16};
    }
}

bool fits(int format, int rate) {
    SF_INFO probe{};
    probe.channels = 2;
    probe.samplerate = rate;
    probe.format = format;
    return sf_format_check(&probe) != 0;
}

}  // namespace

bool chooseOutputFormat(const std::string& path, int sourceSubformat, bool floatOutput,
                        double rate, OutputFormat* out, std::string* error) {
    const OutputType* type = typeFor(path);
    if (!type) {
        const std::string ext = lowerExtension(path);
        *error = "unsupported output type \"" + (ext.empty() ? path : "." + ext) +
                 "\": use " + knownExtensions();
        return false;
    }
    const int hz = static_cast<int>(rate);
    if (!holdsRate(*type, hz)) {
        *error = "cannot write " + path + ": " + type->name + " holds " + ratesText(*type) +
                 " and the audio is at " + std::to_string(hz) +
                 " Hz (nothing is resampled: resample the input or write another type)";
        return false;
    }
    out->typeName = type->name;
    if (type->codec) {
        if (floatOutput) {
            *error = std::string(type->name) +
                     " is lossy and holds no float samples: write .wav, .caf, .w64, .rf64, "
                     ".aiff or .au, or drop --float";
            return false;
        }
        out->format = type->major | type->codec;
        out->compression = type->compression;
        out->variableBitrate = type->variableBitrate;
        return true;
    }
    if (floatOutput) {
        if (!fits(type->major | SF_FORMAT_FLOAT, hz)) {
            *error = std::string(type->name) +
                     " cannot hold float samples: write .wav or .aiff, or drop --float";
            return false;
        }
        out->format = type->major | SF_FORMAT_FLOAT;
        return true;
    }
    std::vector<int> candidates = keptSubformats(sourceSubformat);
    for (int fallback : {SF_FORMAT_FLOAT, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16})
        candidates.push_back(fallback);
    for (int subformat : candidates) {
        if (fits(type->major | subformat, hz)) {
            out->format = type->major | subformat;
            return true;
        }
    }
    *error = "cannot write " + path + ": " + type->name + " holds none of the sample formats tried";
    return false;
}

double demoRateFor(const std::string& path, double defaultRate) {
    const OutputType* type = typeFor(path);
    if (!type || holdsRate(*type, static_cast<int>(defaultRate))) return defaultRate;
    if (!type->rates) return type->maxRate;
    int highest = 0;
    for (const int* r = type->rates; *r; ++r) highest = std::max(highest, *r);
    return highest;
}

}  // namespace render
