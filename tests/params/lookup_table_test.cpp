// The curve table: each mode at its ends and middle, interpolation and the guard point.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "params/krsp_lookup_table.h"

namespace {

struct ModeCase {
    int32_t mode;
    float a, b;
    float at0, atHalf, at1;
};

// Gives gtest a readable name for a failing row instead of its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class LookupTableModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LookupTableModes, EndsAndMiddle) {
    const ModeCase& c = GetParam();
    krsp_lookup_table table(1024);
    table.build(c.mode, c.a, c.b);
    // The tolerance grows with the end value: at1 = 20 allows 0.04, while ends near 1 allow 0.002.
    const float tolerance = 2e-3f * std::max(1.0f, std::fabs(c.at1));
    EXPECT_NEAR(table.lookup(0.0f), c.at0, tolerance);
    EXPECT_NEAR(table.lookup(0.5f), c.atHalf, tolerance);
    EXPECT_NEAR(table.lookup(1.0f), c.at1, tolerance);
    // The guard point repeats the last point, so x = 1 needs nothing past the table.
    EXPECT_EQ(table.point(1024), table.point(1023));
}

// About 0.7071.
const double kHalfSqrt2 = std::sqrt(0.5);

// The two rows for mode 810 differ only in b, and b = 2 expects values twice those of b = 0.
INSTANTIATE_TEST_SUITE_P(
    AllModes, LookupTableModes,
    ::testing::Values(ModeCase{800, 0.01f, 20.0f, 0.01f, static_cast<float>(0.01 * std::sqrt(2000.0)), 20.0f},
                      ModeCase{810, 0.0f, 2.0f, 0.0f, static_cast<float>((std::log10(0.55) + 1) * 2), 2.0f},
                      ModeCase{810, 0.0f, 0.0f, 0.0f, static_cast<float>(std::log10(0.55) + 1), 1.0f},
                      ModeCase{812, -60.0f, 0.0f, 0.0f, static_cast<float>(std::pow(10.0, -1.5)), 1.0f},
                      ModeCase{820, 0.0f, 0.0f, 1.0f, static_cast<float>(kHalfSqrt2), 0.0f},
                      ModeCase{821, 0.0f, 0.0f, 0.0f, static_cast<float>(kHalfSqrt2), 1.0f},
                      ModeCase{830, 1.0f, 60.0f, 0.0f, static_cast<float>(20 * std::log10(0.5) / 60 + 1), 1.0f},
                      ModeCase{840, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f},
                      ModeCase{842, 0.0f, 0.0f, 0.0f, static_cast<float>(kHalfSqrt2), 1.0f},
                      ModeCase{843, 0.0f, 0.0f, 1.0f, static_cast<float>(kHalfSqrt2), 0.0f},
                      ModeCase{845, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f}));

TEST(LookupTable, InterpolatesLinearlyBetweenPoints) {
    krsp_lookup_table table(1024);
    table.build(800, 0.01f, 20.0f);
    // Halfway between points 511 and 512.
    const float expected = 0.5f * table.point(511) + 0.5f * table.point(512);
    EXPECT_FLOAT_EQ(table.lookup(0.5f), expected);
    // Each lookup also records its result as the last output.
    EXPECT_FLOAT_EQ(table.lastOutput(), expected);
    EXPECT_NEAR(expected, 0.01 * std::sqrt(2000.0), 1e-3);
}

TEST(LookupTable, BuildLeavesLastOutputAtStart) {
    krsp_lookup_table table(1024);
    table.build(800, 0.01f, 20.0f);
    // Right after build, the last output already equals the curve at input 0, which for these
    // arguments is 0.01.
    EXPECT_FLOAT_EQ(table.lastOutput(), 0.01f);
}

TEST(LookupTable, UnknownModeLeavesPointsZero) {
    krsp_lookup_table table(1024);
    table.build(999, 1.0f, 2.0f);
    // No points are written for mode 999, so any input reads 0.
    EXPECT_EQ(table.lookup(0.3f), 0.0f);
}

TEST(LookupTable, OutOfRangeInputReadsTheNearestEnd) {
    krsp_lookup_table table(1024);
    table.build(800, 0.01f, 20.0f);
    EXPECT_FLOAT_EQ(table.lookup(1.5f), table.lookup(1.0f));
    EXPECT_FLOAT_EQ(table.lookup(-3.0f), table.lookup(0.0f));
    // Inputs are clamped to 0..1, with NaN read at the 0 end and infinity at the 1 end.
    EXPECT_FLOAT_EQ(table.lookup(std::nanf("")), table.lookup(0.0f));
    EXPECT_FLOAT_EQ(table.lookup(INFINITY), table.lookup(1.0f));
}

}  // namespace
