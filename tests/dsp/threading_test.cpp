// Times and levels set from a parameter thread while the audio thread runs the blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "dsp/krsp_eg_breakpoint.h"
#include "dsp/krsp_smoother.h"
#include "dsp/krsp_smoother_lag_processor.h"

TEST(DspThreads, ParameterChangesDuringProcessingStayWellDefined)
{
    krsp_eg_breakpoint envelope;
    // Only these two breakpoints get levels of 1.0; the times of breakpoints 1, 2 and 3 are then
    // changed from the main thread while blocks run.
    envelope.addBreakpoint(0.0f, 200.0f);
    envelope.addBreakpoint(0.0f, 200.0f);
    envelope.setBreakpointLevel(1, 1.0f);
    envelope.setBreakpointLevel(2, 1.0f);
    krsp_smoother panSmoother;
    krsp_smoother_lag_processor follower;
    std::atomic<bool> done{false};
    std::atomic<bool> outOfRange{false};

    std::thread audio([&] {
        for (int k = 0; k < 200000; ++k) {
            // Restarting whenever the envelope goes idle keeps it ramping for the whole run, so
            // time and rate changes land mid-segment.
            if (envelope.isIdle())
                envelope.start();
            const float env = envelope.processLinear();
            // The pan target flips every 100 samples: k = 0..99 gives 0, k = 100..199 gives 1, and
            // so on.
            const float pan = panSmoother.process((k / 100) % 2 ? 1.0f : 0.0f);
            const float level = follower.process(std::fabs(std::sin(k * 0.01f)));
            // Written as a negation so that a NaN, which fails both comparisons, also counts as
            // out of range.
            if (!(env >= 0.0f && env <= 1.0f) || !std::isfinite(pan) || !std::isfinite(level))
                outOfRange = true;
        }
        done = true;
    });
    // The parameter and editor side: times, rates and read-outs, as fast as it can.
    float t = 0.0f;
    while (!done) {
        // t rises by 0.37 and wraps once past 50, reaching about 50.32 first, so 50 - t briefly
        // goes to about -0.32.
        t = t > 50.0f ? 0.0f : t + 0.37f;
        envelope.setBreakpointTime(1, t);
        envelope.setBreakpointTime(2, 50.0f - t);
        envelope.setBreakpointTime(3, t * 2.0f);
        panSmoother.setAttackTime(t * 0.001f);
        follower.setReleaseTime(t * 0.01f);
        // The sample rate switches twice on each sweep of t, at 25 and at the wrap.
        envelope.setSampleRate(t > 25.0f ? 48000.0f : 44100.0f);
        (void)follower.getValue();
        (void)envelope.getOutput();
    }
    audio.join();
    EXPECT_FALSE(outOfRange);
}
