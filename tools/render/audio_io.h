// Audio in and out: the source the renderer pulls from and the file it writes, through libsndfile.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/output_format.h"

namespace render {

// Planar float audio delivered block by block.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual int channels() const = 0;
    virtual double sampleRate() const = 0;
    virtual int64_t frames() const = 0;
    // Fills channel buffers with up to n frames; answers how many (0 at the end, -1 on error).
    virtual int read(float* const* channels, int n) = 0;
    // The sample format the source came in (a libsndfile subformat), 0 when generated.
    virtual int subformat() const { return 0; }
    virtual std::string lastError() const { return {}; }
};

class SoundFileSource : public AudioSource {
public:
    ~SoundFileSource() override;
    // Opens any file libsndfile reads; on failure answers false and a one-line reason.
    bool open(const std::string& path, std::string* error);
    int channels() const override { return info_.channels; }
    double sampleRate() const override { return info_.samplerate; }
    int64_t frames() const override { return info_.frames; }
    int read(float* const* channels, int n) override;
    int subformat() const override { return info_.format & SF_FORMAT_SUBMASK; }
    std::string lastError() const override { return error_; }

private:
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    std::vector<float> interleaved_;
    std::string path_;
    std::string error_;
};

class SoundFileSink {
public:
    ~SoundFileSink();
    // Writes into an already created descriptor (see AtomicOutput); the caller closes it.
    bool open(int fd, const std::string& displayName, const OutputFormat& format, int channels,
              double rate, std::string* error);
    bool write(const float* const* channels, int n, std::string* error);
    bool close(std::string* error);
    // Reads the finished file at path back: answers false and a reason unless it
    // opens with the channels, rate and length written (an encoder can fail quietly).
    bool verify(const std::string& path, std::string* error) const;

private:
    SNDFILE* file_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    int64_t written_ = 0;
    std::vector<float> interleaved_;
    std::string name_;
};

}  // namespace render
