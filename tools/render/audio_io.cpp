// Reads any file libsndfile decodes and writes the chosen output type, block by block.
#include "tools/render/audio_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/render/quiet_stderr.h"

namespace render {

namespace {

// libsndfile's reason for a failed open. Its MPEG reader answers "file does not
// exist" for data it cannot decode; the file was found, so say what is meant.
std::string openFailure() {
    const std::string reason = sf_strerror(nullptr);
    if (reason.rfind("File does not exist", 0) == 0) return "Format not recognised.";
    return reason;
}

}  // namespace

SoundFileSource::~SoundFileSource() {
    if (file_) {
        QuietStderr quiet;
        sf_close(file_);
    }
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
    {
        QuietStderr quiet;
        file_ = sf_open(path.c_str(), SFM_READ, &info_);
    }
    if (!file_) {
        *error = "unsupported or damaged audio file " + path + ": " + openFailure();
        return false;
    }
    // Without a header libsndfile guesses headerless data from some extensions
    // (.au, .snd): any bytes would then play as noise.
    if ((info_.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW) {
        *error = "unsupported or damaged audio file " + path + ": no audio header found";
        return false;
    }
    if (info_.channels < 1 || info_.samplerate < 1) {
        *error = "damaged audio file " + path + ": no channels or no sample rate";
        return false;
    }
    // Some types cannot even be written empty, and an empty render helps no one.
    if (info_.frames < 1) {
        *error = "the input " + path + " holds no audio (0 samples)";
        return false;
    }
    // Integer files hold full scale at 1.0; float files are taken as they are (no clipping).
    return true;
}

int SoundFileSource::read(float* const* channels, int n) {
    const int c = info_.channels;
    interleaved_.resize(static_cast<size_t>(n) * static_cast<size_t>(c));
    sf_count_t got = 0;
    {
        QuietStderr quiet;
        got = sf_readf_float(file_, interleaved_.data(), n);
    }
    if (got < 0 || (got < n && sf_error(file_) != SF_ERR_NO_ERROR)) {
        error_ = "cannot read " + path_ + ": " + sf_strerror(file_);
        return -1;
    }
    for (sf_count_t i = 0; i < got; ++i)
        for (int ch = 0; ch < c; ++ch)
            channels[ch][i] = interleaved_[static_cast<size_t>(i) * c + ch];
    return static_cast<int>(got);
}

SoundFileSink::~SoundFileSink() {
    if (file_) {
        QuietStderr quiet;
        sf_close(file_);
    }
}

bool SoundFileSink::open(int fd, const std::string& displayName, const OutputFormat& format,
                         int channels, double rate, std::string* error) {
    name_ = displayName;
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = static_cast<int>(rate);
    info.format = format.format;
    if (!sf_format_check(&info)) {
        *error = "cannot write " + displayName + ": " + std::to_string(channels) +
                 " channels at " + std::to_string(info.samplerate) + " Hz do not fit " +
                 format.typeName;
        return false;
    }
    QuietStderr quiet;
    file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!file_) {
        *error = "cannot write " + displayName + ": " + sf_strerror(nullptr);
        return false;
    }
    // Integer outputs clip rather than wrap around when the effect overshoots.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The PEAK chunk carries a time stamp: without it the same render gives the same bytes.
    sf_command(file_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Encoders are set up before the first sample. libsndfile re-reads the
    // compression level when the bit-rate mode changes, so the level goes first.
    if (format.compression >= 0.0) {
        double level = format.compression;
        if (sf_command(file_, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) != SF_TRUE) {
            *error = "cannot write " + displayName + ": the encoder refused its quality setting";
            return false;
        }
    }
    if (format.variableBitrate) {
        int mode = SF_BITRATE_MODE_VARIABLE;
        if (sf_command(file_, SFC_SET_BITRATE_MODE, &mode, sizeof mode) != SF_TRUE) {
            *error = "cannot write " + displayName + ": the encoder refused variable bit rate";
            return false;
        }
    }
    channels_ = channels;
    rate_ = info.samplerate;
    written_ = 0;
    return true;
}

bool SoundFileSink::write(const float* const* channels, int n, std::string* error) {
    interleaved_.resize(static_cast<size_t>(n) * static_cast<size_t>(channels_));
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < channels_; ++ch)
            interleaved_[static_cast<size_t>(i) * channels_ + ch] = channels[ch][i];
    sf_count_t put = 0;
    {
        QuietStderr quiet;
        put = sf_writef_float(file_, interleaved_.data(), n);
    }
    if (put != n) {
        *error = "cannot write " + name_ + ": " + sf_strerror(file_);
        return false;
    }
    written_ += n;
    return true;
}

bool SoundFileSink::close(std::string* error) {
    if (!file_) return true;
    int rc = 0;
    {
        QuietStderr quiet;
        rc = sf_close(file_);
    }
    file_ = nullptr;
    if (rc != 0) {
        *error = "cannot write " + name_ + ": " + sf_error_number(rc);
        return false;
    }
    return true;
}

bool SoundFileSink::verify(const std::string& path, std::string* error) const {
    SF_INFO info{};
    bool opened = false;
    {
        QuietStderr quiet;
        if (SNDFILE* back = sf_open(path.c_str(), SFM_READ, &info)) {
            opened = true;
            sf_close(back);
        }
    }
    if (!opened) {
        *error = "cannot write " + name_ + ": the encoder wrote a file that does not read back (" +
                 openFailure() + ")";
        return false;
    }
    if (info.channels != channels_ || info.samplerate != rate_ || info.frames != written_) {
        *error = "cannot write " + name_ + ": the file reads back as " +
                 std::to_string(info.channels) + " channels, " +
                 std::to_string(info.samplerate) + " Hz, " + std::to_string(info.frames) +
                 " samples instead of " + std::to_string(channels_) + ", " +
                 std::to_string(rate_) + " Hz, " + std::to_string(written_);
        return false;
    }
    return true;
}

}  // namespace render
