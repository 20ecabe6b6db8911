// The shape and pan-law tables: telling values, symmetries, steps and switch points.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>

#include "engine/shape_tables.h"

namespace {

// The tables are built once for the whole suite and freed after it. A failed build stops every
// test that uses the fixture.
class Tables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(buildTables()); }
    static void TearDownTestSuite() { freeTables(); }
};

// Each row picks one table through tables[index] and checks it at five points: the start, the
// quarter, the half, the three-quarter point and the last index.
struct TellingRow {
    const char* name;
    const float* const* tables;  // shapeTables, lawGainLeft or lawGainRight
    int32_t index;
    float values[5];  // at i = 0, 256, 512, 768, 1023
};

const int32_t kTellingPoints[5] = {0, 256, 512, 768, 1023};

// The checked values follow simple formulas. Equal power left is a cosine, for example 0.92388 at
// 256 and 0.707107 at 512. Linear left and "ramp <-" are 1 - i/1024, and "ramp ->" is i/1024, so
// at 1023 they give 0.000977 and 0.999023.
const TellingRow kTellingRows[] = {
    {"law 0 left", lawGainLeft, kPanLawEqualPower, {1.0f, 0.92388f, 0.707107f, 0.382683f, 0.001534f}},
    {"law 0 right", lawGainRight, kPanLawEqualPower, {0.0f, 0.382683f, 0.707107f, 0.92388f, 0.999999f}},
    {"law 1 left", lawGainLeft, kPanLawM500, {1.0f, 0.437069f, 0.158833f, 0.033715f, 0.001331f}},
    {"law 1 right", lawGainRight, kPanLawM500, {0.001304f, 0.033715f, 0.158833f, 0.437069f, 0.996876f}},
    {"law 3 left", lawGainLeft, kPanLawLinear, {1.0f, 0.75f, 0.5f, 0.25f, 0.000977f}},
    {"law 3 right", lawGainRight, kPanLawLinear, {0.0f, 0.25f, 0.5f, 0.75f, 0.999023f}},
    {"sine", shapeTables, kShapeSine, {0.5f, 1.0f, 0.5f, 0.0f, 0.496932f}},
    {"duo sine", shapeTables, kShapeDuoSine, {0.5f, 0.753175f, 0.5f, 0.246825f, 0.497828f}},
    {"tri sine", shapeTables, kShapeTriSine, {0.5f, 0.830072f, 0.5f, 0.169928f, 0.497912f}},
    {"triangle", shapeTables, kShapeTriangle, {0.5f, 1.0f, 0.5f, 0.0f, 0.498047f}},
    {"steps", shapeTables, kShapeSteps, {0.5f, 1.0f, 0.5f, 0.083333f, 0.5f}},
    {"ramp ->", shapeTables, kShapeRampUp, {0.0f, 0.25f, 0.5f, 0.75f, 0.999023f}},
    {"converge", shapeTables, kShapeConverge, {0.0f, 0.25f, 0.5f, 0.75f, 0.999023f}},
    {"ramp <-", shapeTables, kShapeRampDown, {1.0f, 0.75f, 0.5f, 0.25f, 0.000977f}},
    {"diverge", shapeTables, kShapeDiverge, {1.0f, 0.75f, 0.5f, 0.25f, 0.000977f}},
    {"wide square", shapeTables, kShapeWideSquare, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f}},
    {"square", shapeTables, kShapeSquare, {0.75f, 1.0f, 0.75f, 0.0f, 0.0f}},
};

TEST_F(Tables, TellingValuesToSixDigits)
{
    for (const TellingRow& row : kTellingRows) {
        const float* table = row.tables[row.index];
        ASSERT_NE(table, nullptr) << row.name;
        for (int p = 0; p < 5; ++p) {
            const int32_t i = kTellingPoints[p];
            // Rounded to six decimals the values must agree.
            EXPECT_EQ(std::round(table[i] * 1e6) / 1e6, std::round(row.values[p] * 1e6) / 1e6)
                << row.name << " at " << i << ": " << table[i];
        }
    }
}

// The ramps never reach their far end, because index 1023 gives 1023/1024 rather than 1. The
// sine-sum shapes stay slightly inside 0..1.
TEST_F(Tables, ShapeRanges)
{
    struct Range {
        int32_t shape;
        float low, high;
    };
    const Range ranges[] = {{kShapeSine, 0.0f, 1.0f},          {kShapeDuoSine, 0.021023f, 0.978977f},
                            {kShapeTriSine, 0.00699f, 0.99301f}, {kShapeSteps, 1.0f / 12.0f, 1.0f},
                            {kShapeTriangle, 0.0f, 1.0f},        {kShapeRampUp, 0.0f, 1023.0f / 1024.0f},
                            {kShapeRampDown, 1.0f / 1024.0f, 1.0f}};
    for (const Range& r : ranges) {
        float low = 2.0f, high = -2.0f;
        for (int32_t i = 0; i < TABLE_SIZE; ++i) {
            low = std::fmin(low, shapeTables[r.shape][i]);
            high = std::fmax(high, shapeTables[r.shape][i]);
        }
        EXPECT_NEAR(low, r.low, 1e-6f) << r.shape;
        EXPECT_NEAR(high, r.high, 1e-6f) << r.shape;
    }
}

// Left index i must equal right index TABLE_SIZE - i. The loop starts at 1 because i = 0 would
// read one past the right table.
TEST_F(Tables, M500TablesMirrorEachOther)
{
    for (int32_t i = 1; i < TABLE_SIZE; ++i)
        ASSERT_EQ(lawGainLeft[kPanLawM500][i], lawGainRight[kPanLawM500][TABLE_SIZE - i]) << i;
    EXPECT_EQ(lawGainLeft[kPanLawM500][512], lawGainRight[kPanLawM500][512]);
}

// (k/6 + 1)/2 for k = -5..6 gives 1/12 up to 1 in steps of 1/12. The value for k = -6, which is 0,
// is never used, so the lowest step is 1/12, reached at index 768.
TEST_F(Tables, StepsTakeTwelveValuesAboveZero)
{
    std::set<float> values(shapeTables[kShapeSteps], shapeTables[kShapeSteps] + TABLE_SIZE);
    std::set<float> expected;
    for (int k = -5; k <= 6; ++k)
        expected.insert((static_cast<float>(k) / 6.0f + 1.0f) * 0.5f);
    EXPECT_EQ(values, expected);
    EXPECT_EQ(values.size(), 12u);
    EXPECT_NEAR(*values.begin(), 1.0f / 12.0f, 1e-7f);
    EXPECT_NEAR(shapeTables[kShapeSteps][768], 1.0f / 12.0f, 1e-7f);
}

// The wide square stays low up to and including index 512. The square changes level at 256, 512
// and 768.
TEST_F(Tables, SquareSwitchPoints)
{
    for (int32_t i = 0; i < TABLE_SIZE; ++i) {
        const float wide = i <= 512 ? 0.0f : 1.0f;  // d = 0.5 still gives the low level
        const float square = i < 256 ? 0.75f : i < 512 ? 1.0f : i < 768 ? 0.75f : 0.0f;
        ASSERT_EQ(shapeTables[kShapeWideSquare][i], wide) << i;
        ASSERT_EQ(shapeTables[kShapeSquare][i], square) << i;
    }
}

// The two laws are held to within one FLT_EPSILON at every index.
TEST_F(Tables, EqualPowerAndEqualDistanceAgree)
{
    for (int32_t i = 0; i < TABLE_SIZE; ++i) {
        ASSERT_NEAR(lawGainLeft[kPanLawEqualPower][i], lawGainLeft[kPanLawEqualDist][i], FLT_EPSILON) << i;
        ASSERT_NEAR(lawGainRight[kPanLawEqualPower][i], lawGainRight[kPanLawEqualDist][i], FLT_EPSILON) << i;
    }
}

// Shape values must lie in 0..1. Gains must only be finite and at most 1, with no lower bound
// checked.
TEST_F(Tables, EveryValueIsAUsableGainOrShapeValue)
{
    for (int32_t k = 0; k < kShapeCount; ++k)
        for (int32_t i = 0; i < TABLE_SIZE; ++i)
            ASSERT_TRUE(shapeTables[k][i] >= 0.0f && shapeTables[k][i] <= 1.0f) << k << " " << i;
    for (int32_t law = 0; law < kPanLawCount; ++law)
        for (int32_t i = 0; i < TABLE_SIZE; ++i) {
            ASSERT_TRUE(std::isfinite(lawGainLeft[law][i]) && lawGainLeft[law][i] <= 1.0f) << law << " " << i;
            ASSERT_TRUE(std::isfinite(lawGainRight[law][i]) && lawGainRight[law][i] <= 1.0f) << law << " " << i;
        }
}

// This test runs outside the fixture, so it expects no tables at its start. A second build must
// give the same values bit for bit, and a build while tables exist must keep the same pointers.
TEST(TableLifetime, BuildFreeAndBuildAgain)
{
    EXPECT_FALSE(tablesBuilt());
    ASSERT_TRUE(buildTables());
    EXPECT_TRUE(tablesBuilt());
    const float* first = shapeTables[kShapeSine];
    const float kept = lawGainLeft[kPanLawM500][300];
    EXPECT_TRUE(buildTables());  // already there: nothing changes
    EXPECT_EQ(shapeTables[kShapeSine], first);
    freeTables();
    EXPECT_FALSE(tablesBuilt());
    for (int32_t k = 0; k < kShapeCount; ++k)
        EXPECT_EQ(shapeTables[k], nullptr);
    for (int32_t law = 0; law < kPanLawCount; ++law) {
        EXPECT_EQ(lawGainLeft[law], nullptr);
        EXPECT_EQ(lawGainRight[law], nullptr);
    }
    freeTables();  // twice is harmless
    ASSERT_TRUE(buildTables());
    EXPECT_EQ(lawGainLeft[kPanLawM500][300], kept);
    freeTables();
}

}  // namespace
