// Draws the render trace with cairo: three stacked panels sharing one time axis.
#include "tools/render/plot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace render {

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 780;
// Margins in pixels around the three panels; kGap is the vertical space between panels, which also
// holds each panel's title, drawn 7 px above its top edge.
constexpr double kLeft = 78, kRight = 24, kTop = 92, kBottom = 56, kGap = 26;
// Lowest level the input panel shows: toDb clamps to it, and the panel spans kFloorDb at the
// bottom to 0 dB at the top.
constexpr double kFloorDb = -60.0;

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInputColour{0.45, 0.55, 0.70};
constexpr Rgb kLeftColour{0.85, 0.33, 0.10};
constexpr Rgb kRightColour{0.10, 0.45, 0.80};
constexpr Rgb kGrid{0.85, 0.85, 0.85};
constexpr Rgb kBarLine{0.62, 0.62, 0.62};
constexpr Rgb kInk{0.15, 0.15, 0.15};
constexpr Rgb kNoteColour{0.45, 0.25, 0.60};

// A panel rectangle in image pixels; y grows downward, so a value's fraction f of the range lands
// at p.y + p.h - f * p.h.
struct Panel {
    double x, y, w, h;
};

void colour(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// y is the text baseline; alignX scales the advance width, so 0 starts the text at x, 0.5 centres
// it on x and 1.0 makes it end at x.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, double alignX,
          bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - alignX * e.x_advance, y);
    cairo_show_text(cr, s.c_str());
}

// A step of 1, 2 or 5 times a power of ten giving at most maxTicks ticks.
double niceStep(double span, int maxTicks) {
    // Fewer than one tick is treated as one. The power is the largest power of ten not above raw:
    // span 7.3 with 4 ticks gives raw 1.825, power 1, and the first multiple reaching raw is 2.
    const double raw = span / std::max(1, maxTicks);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10.0 * power;
}

std::string formatTick(double v, double step) {
    char buffer[32];
    // Enough decimals to tell ticks apart: step 0.2 gives ceil(0.70) = 1, step 0.05 gives
    // ceil(1.30) = 2, and any step of 1 or more prints whole numbers.
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// Paints the panel white and writes its bold title just above the top edge; callers draw grids and
// data after this and the border last.
void frame(cairo_t* cr, const Panel& p, const std::string& title) {
    colour(cr, {1, 1, 1});
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_fill(cr);
    colour(cr, kInk);
    text(cr, p.x + 6, p.y - 7, title, 13, 0.0, true);
}

void border(cairo_t* cr, const Panel& p) {
    colour(cr, kInk);
    cairo_set_line_width(cr, 1.0);
    // The half-pixel offset puts a 1-pixel line on pixel centres so it is not smeared over two
    // rows.
    cairo_rectangle(cr, p.x + 0.5, p.y + 0.5, p.w - 1, p.h - 1);
    cairo_stroke(cr);
}

void horizontalGrid(cairo_t* cr, const Panel& p, double lo, double hi, double step,
                    const std::string& unit) {
    cairo_set_line_width(cr, 1.0);
    // Starts at the first multiple of step at or above lo; the 1e-9 slack keeps hi itself even
    // after repeated addition drifts slightly past it.
    for (double v = std::ceil(lo / step) * step; v <= hi + 1e-9; v += step) {
        const double y = std::round(p.y + p.h - (v - lo) / (hi - lo) * p.h) + 0.5;
        colour(cr, kGrid);
        cairo_move_to(cr, p.x, y);
        cairo_line_to(cr, p.x + p.w, y);
        cairo_stroke(cr);
        colour(cr, kInk);
        text(cr, p.x - 6, y + 4, formatTick(v, step) + unit, 11, 1.0);
    }
}

// Beat and bar lines across a panel; bars are every four beats from beat 0.
void beatGrid(cairo_t* cr, const Panel& p, double firstBeat, double lastBeat, double beatStep) {
    cairo_set_line_width(cr, 1.0);
    for (double b = std::ceil(firstBeat / beatStep) * beatStep; b <= lastBeat + 1e-9;
         b += beatStep) {
        const double x = std::round(p.x + (b - firstBeat) / (lastBeat - firstBeat) * p.w) + 0.5;
        // beatStep is 1 doubled some times and the loop starts on a whole multiple of it, so b is
        // always a whole number and the fmod test is exact; fabs makes negative positions such as
        // -4 count as bars too.
        const bool bar = std::fmod(std::fabs(b), 4.0) < 1e-9;
        colour(cr, bar ? kBarLine : kGrid);
        cairo_move_to(cr, x, p.y);
        cairo_line_to(cr, x, p.y + p.h);
        cairo_stroke(cr);
    }
}

template <typename Value>
void curve(cairo_t* cr, const Panel& p, size_t count, Value value, double lo, double hi) {
    bool drawing = false;
    for (size_t i = 0; i < count; ++i) {
        const double v = value(i);
        if (std::isnan(v)) {
            drawing = false;
            continue;
        }
        // Each sample sits at the centre of its slot: with 4 samples over 400 px they fall at p.x
        // + 50, 150, 250 and 350.
        const double x = p.x + (i + 0.5) / count * p.w;
        const double y = p.y + p.h - (std::clamp(v, lo, hi) - lo) / (hi - lo) * p.h;
        if (drawing) cairo_line_to(cr, x, y);
        else cairo_move_to(cr, x, y);
        drawing = true;
    }
    cairo_stroke(cr);
}

// Linear amplitude to dB, floored: 0.5 gives about -6.0, 0.0001 would give -80 and is held at -60,
// and zero or negative gives the floor directly.
double toDb(double v) { return v > 0.0 ? std::max(kFloorDb, 20.0 * std::log10(v)) : kFloorDb; }

}  // namespace

bool drawPlot(const std::string& path, const LevelTrace& trace, const PlotInfo& info,
              std::string* error) {
    const std::vector<TracePoint>& points = trace.points();
    // At least 1 so the x mappings below never divide by zero when the trace is empty.
    const size_t count = std::max<size_t>(points.size(), 1);
    // Length of the trace: 1000 points of 441 frames at 44100 Hz make 10 s.
    const double seconds = static_cast<double>(points.size()) * trace.windowFrames() / info.rate;
    // At least 1 ms so the time and beat spans used as divisors are never zero.
    const double lastSecond = std::max(seconds, 1e-3);
    const double firstBeat = info.startBeat;
    // At 120 BPM, 10 s covers 20 quarter notes past startBeat.
    const double lastBeat = info.startBeat + lastSecond * info.tempo / 60.0;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    colour(cr, {0.96, 0.96, 0.95});
    cairo_paint(cr);

    colour(cr, kInk);
    text(cr, kLeft, 26, info.title, 17, 0.0, true);
    text(cr, kLeft, 46, info.subtitle, 12, 0.0);

    const double plotW = kWidth - kLeft - kRight;
    const double plotH = kHeight - kTop - kBottom - 2 * kGap;
    // With the sizes above plotH is 580 px, shared 24/42/34 %: 139.2, 243.6 and 197.2 px.
    const Panel input{kLeft, kTop, plotW, plotH * 0.24};
    const Panel gains{kLeft, input.y + input.h + kGap, plotW, plotH * 0.42};
    const Panel output{kLeft, gains.y + gains.h + kGap, plotW, plotH * 0.34};

    // Beats along the top, seconds along the bottom.
    const double beatSpan = lastBeat - firstBeat;
    // Grid lines double their spacing until there are at most 32; labels until at most 16. A
    // 100-beat span gives lines every 4 beats and labels every 8, and since the label step is a
    // multiple of the line step each label sits on a line.
    double beatStep = 1.0;
    while (beatSpan / beatStep > 32) beatStep *= 2.0;
    double beatLabelStep = beatStep;
    while (beatSpan / beatLabelStep > 16) beatLabelStep *= 2.0;
    colour(cr, kInk);
    text(cr, kLeft - 8, kTop - 24, "beat", 11, 1.0);
    for (double b = std::ceil(firstBeat / beatLabelStep) * beatLabelStep; b <= lastBeat + 1e-9;
         b += beatLabelStep) {
        const double x = kLeft + (b - firstBeat) / beatSpan * plotW;
        text(cr, x, kTop - 24, formatTick(b, 1.0), 11, 0.5);
    }

    // Input level in dBFS.
    frame(cr, input, "Input level (dBFS)");
    beatGrid(cr, input, firstBeat, lastBeat, beatStep);
    // Lines at -60, -40, -20 and 0 dB.
    horizontalGrid(cr, input, kFloorDb, 0.0, 20.0, "");
    colour(cr, kInputColour, 0.8);
    // A filled area: from the bottom-left corner through each level and back down to the
    // bottom-right corner, closed and filled.
    cairo_move_to(cr, input.x, input.y + input.h);
    for (size_t i = 0; i < points.size(); ++i) {
        const double x = input.x + (i + 0.5) / count * input.w;
        const double y = input.y + input.h - (toDb(points[i].inputRms) - kFloorDb) /
                                                 -kFloorDb * input.h;
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, input.x + input.w, input.y + input.h);
    cairo_close_path(cr);
    cairo_fill(cr);
    border(cr, input);

    // Gains: what each output channel does to its input.
    double gainTop = 1.0;
    // gainTop starts at 1 so unity gain is always in view; NaN gains are skipped, the top is
    // capped at 16 and then rounded up to a whole step: a peak of 2.7 gives step 1.0 and a top of
    // 3, so lines at 0, 1, 2, 3.
    for (const TracePoint& p : points) {
        if (!std::isnan(p.gainLeft)) gainTop = std::max<double>(gainTop, p.gainLeft);
        if (!std::isnan(p.gainRight)) gainTop = std::max<double>(gainTop, p.gainRight);
    }
    gainTop = std::min(gainTop, 16.0);
    gainTop = std::ceil(gainTop / niceStep(gainTop, 4)) * niceStep(gainTop, 4);
    frame(cr, gains, trace.stereoOutput() ? "Gains (output / input): left, right" : "Gain (output / input)");
    beatGrid(cr, gains, firstBeat, lastBeat, beatStep);
    horizontalGrid(cr, gains, 0.0, gainTop, niceStep(gainTop, 4), "");
    // Width and join set here apply to both gain curves.
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    colour(cr, kLeftColour);
    curve(cr, gains, points.size(), [&](size_t i) { return points[i].gainLeft; }, 0.0, gainTop);
    if (trace.stereoOutput()) {
        colour(cr, kRightColour);
        curve(cr, gains, points.size(), [&](size_t i) { return points[i].gainRight; }, 0.0,
              gainTop);
    }
    // Note-ons: a tick at the top of the gains panel and a faint line through it.
    if (!info.noteFrames.empty()) {
        // Notes are placed by frame position over the whole rendered length, and those before 0 or
        // past the end are skipped.
        const double totalFrames = static_cast<double>(points.size()) * trace.windowFrames();
        cairo_set_line_width(cr, 1.0);
        for (int64_t frame : info.noteFrames) {
            if (frame < 0 || frame >= totalFrames) continue;
            const double x = std::round(gains.x + frame / totalFrames * gains.w) + 0.5;
            // A faint line through the panel, then a solid downward triangle on its top edge.
            colour(cr, kNoteColour, 0.25);
            cairo_move_to(cr, x, gains.y);
            cairo_line_to(cr, x, gains.y + gains.h);
            cairo_stroke(cr);
            colour(cr, kNoteColour);
            cairo_move_to(cr, x - 4, gains.y);
            cairo_line_to(cr, x + 4, gains.y);
            cairo_line_to(cr, x, gains.y + 7);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    // Border drawn after the note marks so it stays on top of them.
    border(cr, gains);
    // Legend.
    const double legendX = gains.x + gains.w - 150;
    // Legend entries are placed from legendX, 150 px in from the panel's right edge: right channel
    // 75 px further on, the note-on marker 86 px before.
    colour(cr, kLeftColour);
    cairo_rectangle(cr, legendX, gains.y - 16, 18, 4);
    cairo_fill(cr);
    colour(cr, kInk);
    text(cr, legendX + 24, gains.y - 10, "left", 12, 0.0);
    if (trace.stereoOutput()) {
        colour(cr, kRightColour);
        cairo_rectangle(cr, legendX + 75, gains.y - 16, 18, 4);
        cairo_fill(cr);
        colour(cr, kInk);
        text(cr, legendX + 99, gains.y - 10, "right", 12, 0.0);
    }
    if (!info.noteFrames.empty()) {
        colour(cr, kNoteColour);
        cairo_move_to(cr, legendX - 86, gains.y - 18);
        cairo_line_to(cr, legendX - 78, gains.y - 18);
        cairo_line_to(cr, legendX - 82, gains.y - 11);
        cairo_close_path(cr);
        cairo_fill(cr);
        colour(cr, kInk);
        text(cr, legendX - 72, gains.y - 10, "note-on", 12, 0.0);
    }

    // Output envelope: left up from the centre line, right down.
    double outTop = 1.0;
    // Scale starts at full scale 1.0 and only grows when some peak exceeds it, so a quiet output
    // is drawn small.
    for (const TracePoint& p : points) outTop = std::max({outTop, double(p.outputPeakLeft), double(p.outputPeakRight)});
    frame(cr, output, trace.stereoOutput() ? "Output envelope: left (up), right (down)"
                                           : "Output envelope");
    beatGrid(cr, output, firstBeat, lastBeat, beatStep);
    // Stereo uses the centre line as zero with half the height on each side; mono uses the bottom
    // edge and the full height.
    const double mid = trace.stereoOutput() ? output.y + output.h / 2 : output.y + output.h;
    const double half = trace.stereoOutput() ? output.h / 2 : output.h;
    // Fills a polygon from the zero line through every peak and back to it; left peaks go up
    // (subtracted), right peaks down.
    auto envelope = [&](Rgb c, bool left) {
        colour(cr, c, 0.85);
        cairo_move_to(cr, output.x, mid);
        for (size_t i = 0; i < points.size(); ++i) {
            const double v = left ? points[i].outputPeakLeft : points[i].outputPeakRight;
            const double x = output.x + (i + 0.5) / count * output.w;
            // With outTop 1.0 and half 98.6 px, a peak of 0.5 is drawn 49.3 px from the zero line.
            cairo_line_to(cr, x, mid + (left ? -1 : 1) * v / outTop * half);
        }
        cairo_line_to(cr, output.x + output.w, mid);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    envelope(kLeftColour, true);
    if (trace.stereoOutput()) envelope(kRightColour, false);
    colour(cr, kInk);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, output.x, std::round(mid) + 0.5);
    cairo_line_to(cr, output.x + output.w, std::round(mid) + 0.5);
    cairo_stroke(cr);
    // The top of the scale, printed with one decimal.
    text(cr, output.x - 6, output.y + 12, formatTick(outTop, 0.1), 11, 1.0);
    border(cr, output);

    // Seconds along the bottom.
    const double secondStep = niceStep(lastSecond, 12);
    // niceStep over the length with up to 12 ticks: 10 s gives raw 0.83, power 0.1, step 1.0, so
    // labels 0 to 10.
    colour(cr, kInk);
    for (double s = 0.0; s <= lastSecond + 1e-9; s += secondStep) {
        const double x = kLeft + s / lastSecond * plotW;
        cairo_move_to(cr, std::round(x) + 0.5, output.y + output.h);
        cairo_line_to(cr, std::round(x) + 0.5, output.y + output.h + 5);
        cairo_stroke(cr);
        text(cr, x, output.y + output.h + 19, formatTick(s, secondStep), 11, 0.5);
    }
    text(cr, kLeft + plotW / 2, kHeight - 12, "time (s)", 12, 0.5);

    // The context is destroyed first; the surface stays alive until written.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    // The surface is freed before the status is checked, so a failed write leaks nothing.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = "cannot write plot " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

void releasePlotCaches() {
    // Process-wide state, released after all drawing: nothing may use cairo or fontconfig
    // afterwards.
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace render
