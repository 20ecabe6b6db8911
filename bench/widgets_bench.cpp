// The cost of one idle redraw on the 500 × 349 panel (offscreen, with the
// shipped artwork and fonts) when one widget changed: a numerical read-out,
// the open pop-up list, and the vector knob.
#include <benchmark/benchmark.h>

#include "gui/cbitmap.h"
#include "gui/cframe.h"
#include "widgets/cfontrast_resource.h"
#include "widgets/ckr_neu_numerical.h"
#include "widgets/ckr_vknob.h"
#include "widgets/ckr_vpopup_menu.h"

namespace {

// Offscreen 500 × 349 frame with the background and two fonts; the destructor drops one reference
// from each of the three objects made here.
struct Panel {
    CFrame* frame = new CFrame(CRect(0, 0, 500, 349), nullptr, nullptr);
    CFontrastResource* valueFont = new CFontrastResource(20000, 0);
    CFontrastResource* labelFont = new CFontrastResource(20001, 0);
    Panel() {
        auto* background = new CBitmap(CResourceDescription(10000));
        frame->setBackground(background);
        // Drops the reference taken by new once the frame has been handed the bitmap.
        background->forget();
        // The first full paint happens here, outside the timed loops, so later redraws cover only
        // what a case invalidates.
        frame->redrawDirty();
    }
    ~Panel() {
        frame->forget();
        valueFont->forget();
        labelFont->forget();
    }
};

void BM_RedrawNumericalReadout(benchmark::State& state) {
    Panel panel;
    auto* numeric = new CKRNeuNumerical(CRect(40, 90, 140, 130), nullptr, 2, panel.valueFont, 3,
                                        0, "", 0, false);
    numeric->setText("100");
    panel.frame->addView(numeric);
    // Paints the read-out once untimed, so each iteration repaints only the read-out's rectangle.
    panel.frame->redrawDirty();
    for (auto _ : state) {
        // Marking the read-out dirty every time gives redrawDirty exactly one changed widget to
        // paint.
        numeric->invalid();
        panel.frame->redrawDirty();
    }
}
BENCHMARK(BM_RedrawNumericalReadout);

void BM_RedrawOpenMenu(benchmark::State& state) {
    Panel panel;
    auto* menu = new CKRVPopupMenu(CRect(45, 250, 140, 270), nullptr, 6, panel.labelFont,
                                   CColor{255, 255, 255, 255}, CColor{40, 40, 40, 255},
                                   CColor{60, 60, 60, 255}, CColor{120, 30, 30, 255},
                                   CColor{200, 200, 200, 255}, CColor{255, 255, 255, 255});
    for (const char* e : {"sine", "triangle", "saw up", "saw down", "square", "ramp", "random",
                          "steps", "smooth", "bounce", "pulse"})
        menu->addEntry(e);
    panel.frame->addView(menu);
    menu->setValue(0.5f);
    // Opened before the timed loop, so every redraw includes the list with its 11 entries.
    menu->open();
    panel.frame->redrawDirty();
    for (auto _ : state) {
        menu->invalid();
        panel.frame->redrawDirty();
    }
}
BENCHMARK(BM_RedrawOpenMenu);

void BM_RedrawKnob(benchmark::State& state) {
    Panel panel;
    auto* knob = new CKRVKnob(CRect(380, 60, 460, 140), nullptr, 18, CColor{255, 255, 255, 255},
                              CColor{200, 60, 60, 255}, CColor{90, 90, 90, 255},
                              CColor{60, 60, 60, 255});
    panel.frame->addView(knob);
    float v = 0.0f;
    for (auto _ : state) {
        // Steps by 0.01 and wraps to 0 once it reaches 1, so the knob gets a new value on each
        // iteration and its own change drives the redraw.
        v = v < 1.0f ? v + 0.01f : 0.0f;
        knob->setValue(v);
        panel.frame->redrawDirty();
    }
}
BENCHMARK(BM_RedrawKnob);

}  // namespace
