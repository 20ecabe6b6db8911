// Draws "[#####-----]  45%" on one line, at most ten times a second.
#include "tools/render/progress_bar.h"

#include <time.h>

namespace render {

namespace {
constexpr double kQuietSeconds = 1.0;
constexpr double kRedrawSeconds = 0.1;
constexpr int kWidth = 40;
}  // namespace

// A total of zero or less disables the bar, which also keeps update() from dividing by zero; the
// quiet second counts from construction.
ProgressBar::ProgressBar(int64_t totalFrames, bool enabled, std::FILE* out)
    : total_(totalFrames), enabled_(enabled && totalFrames > 0), out_(out), start_(now()) {}

double ProgressBar::now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // A monotonic clock, so changes to the wall clock do not affect the timing.
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

void ProgressBar::update(int64_t doneFrames) {
    if (!enabled_) return;
    const double t = now();
    // lastDraw_ starts at 0, so the first call after the quiet second always draws.
    if (t - start_ < kQuietSeconds || t - lastDraw_ < kRedrawSeconds) return;
    lastDraw_ = t;
    const double fraction = doneFrames >= total_ ? 1.0 : static_cast<double>(doneFrames) / total_;
    // 450 of 1000 frames gives 0.45: 18 of 40 cells filled and 45%.
    const int filled = static_cast<int>(fraction * kWidth);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '-';
    bar[kWidth] = '\0';
    std::fprintf(out_, "\rrendering [%s] %3d%%", bar, static_cast<int>(fraction * 100.0));
    std::fflush(out_);
    drawn_ = true;
}

void ProgressBar::finish() {
    if (!drawn_) return;
    // Carriage return then erase to end of line, leaving the cursor at the start of an empty line.
    std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
    drawn_ = false;
}

}  // namespace render
