// Reads and writes WAV, FLAC and AIFF files block by block through libsndfile.
#include "tools/render/audio_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace render {

namespace {

std::string lowerExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

SoundFileSource::~SoundFileSource() {
    if (file_) sf_close(file_);
}

bool SoundFileSource::open(const std::string& path, std::string* error) {
    path_ = path;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = "cannot read " + path + ": it is a folder";
        return false;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    info_ = SF_INFO{};
    file_ = sf_open(path.c_str(), SFM_READ, &info_);
    if (!file_) {
        *error = "unsupported or damaged audio file " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    const int major = info_.format & SF_FORMAT_TYPEMASK;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64 &&
        major != SF_FORMAT_FLAC && major != SF_FORMAT_AIFF) {
        *error = "unsupported audio format in " + path + ": only WAV, FLAC and AIFF are read";
        return false;
    }
    if (info_.channels < 1 || info_.samplerate < 1) {
        *error = "damaged audio file " + path + ": no channels or no sample rate";
        return false;
    }
    // Integer files hold full scale at 1.0; float files are taken as they are (no clipping).
    return true;
}

int SoundFileSource::read(float* const* channels, int n) {
    const int c = info_.channels;
    interleaved_.resize(static_cast<size_t>(n) * static_cast<size_t>(c));
    const sf_count_t got = sf_readf_float(file_, interleaved_.data(), n);
    if (got < 0 || (got < n && sf_error(file_) != SF_ERR_NO_ERROR)) {
        error_ = "cannot read " + path_ + ": " + sf_strerror(file_);
        return -1;
    }
    for (sf_count_t i = 0; i < got; ++i)
        for (int ch = 0; ch < c; ++ch)
            channels[ch][i] = interleaved_[static_cast<size_t>(i) * c + ch];
    return static_cast<int>(got);
}

int outputFormatFor(const std::string& path, int sourceSubformat, bool floatOutput,
                    std::string* error) {
    const std::string ext = lowerExtension(path);
    int major = 0;
    if (ext == "wav") major = SF_FORMAT_WAV;
    else if (ext == "flac") major = SF_FORMAT_FLAC;
    else if (ext == "aif" || ext == "aiff") major = SF_FORMAT_AIFF;
    else {
        *error = "unsupported output type \"" + (ext.empty() ? path : "." + ext) +
                 "\": use .wav, .flac, .aif or .aiff";
        return 0;
    }
    if (floatOutput) {
        if (major == SF_FORMAT_FLAC) {
            *error = "FLAC cannot hold float samples: write .wav or .aiff, or drop --float";
            return 0;
        }
        return major | SF_FORMAT_FLOAT;
    }
    if (sourceSubformat != 0) {
        SF_INFO probe{};
        probe.channels = 2;
        probe.samplerate = 44100;
        probe.format = major | sourceSubformat;
        if (sf_format_check(&probe)) return probe.format;
    }
    return major | (major == SF_FORMAT_FLAC ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
}

SoundFileSink::~SoundFileSink() {
    if (file_) sf_close(file_);
}

bool SoundFileSink::open(int fd, const std::string& displayName, int format, int channels,
                         double rate, std::string* error) {
    name_ = displayName;
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = static_cast<int>(rate);
    info.format = format;
    if (!sf_format_check(&info)) {
        *error = "cannot write " + displayName + ": " + std::to_string(channels) +
                 " channels at " + std::to_string(info.samplerate) +
                 " Hz do not fit this file type";
        return false;
    }
    file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!file_) {
        *error = "cannot write " + displayName + ": " + sf_strerror(nullptr);
        return false;
    }
    // Integer outputs clip rather than wrap around when the effect overshoots.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The PEAK chunk carries a time stamp: without it the same render gives the same bytes.
    sf_command(file_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    channels_ = channels;
    return true;
}

bool SoundFileSink::write(const float* const* channels, int n, std::string* error) {
    interleaved_.resize(static_cast<size_t>(n) * static_cast<size_t>(channels_));
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < channels_; ++ch)
            interleaved_[static_cast<size_t>(i) * channels_ + ch] = channels[ch][i];
    if (sf_writef_float(file_, interleaved_.data(), n) != n) {
        *error = "cannot write " + name_ + ": " + sf_strerror(file_);
        return false;
    }
    return true;
}

bool SoundFileSink::close(std::string* error) {
    if (!file_) return true;
    const int rc = sf_close(file_);
    file_ = nullptr;
    if (rc != 0) {
        *error = "cannot write " + name_ + ": " + sf_error_number(rc);
        return false;
    }
    return true;
}

}  // namespace render
