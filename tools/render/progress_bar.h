// A progress bar on stderr for renders that take a while; silent when stderr is
// not a terminal or the render is over within about a second.
#pragma once

#include <cstdint>
#include <cstdio>

namespace render {

class ProgressBar {
public:
    ProgressBar(int64_t totalFrames, bool enabled, std::FILE* out = stderr);
    void update(int64_t doneFrames);
    void finish();  // clears the bar if one was drawn

private:
    static double now();
    int64_t total_;
    bool enabled_;
    std::FILE* out_;
    double start_;
    double lastDraw_ = 0.0;
    bool drawn_ = false;
};

}  // namespace render
