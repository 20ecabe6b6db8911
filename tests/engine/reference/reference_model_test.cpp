// Checks of the reference model itself: the program bank decodes as the product documents it,
// and a few outputs that can be worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/shape_tables.h"
#include "tests/engine/reference/reference_panner.h"

namespace {

using PM = OrbistoParameterManager;

struct Decoded {
    const char* rate;  // note value name, or "free"
    int32_t shape;
    int32_t law;
    int32_t source;
    int32_t count;
};

// Rate, shape, pan law, trigger source and trigger count of each factory program.
const Decoded kDecoded[reference::kNumPrograms] = {
    {"1/2", kShapeRampUp, kPanLawM500, 0, 1},       {"free", kShapeSine, kPanLawM500, 1, 1},
    {"free", kShapeTriangle, kPanLawEqualDist, 0, 1}, {"1/8", kShapeWideSquare, kPanLawM500, 0, 1},
    {"free", kShapeDuoSine, kPanLawLinear, 1, 1},   {"1/4", kShapeSine, kPanLawEqualPower, 0, 1},
    {"1/1", kShapeDiverge, kPanLawLinear, 0, 1},    {"1/16", kShapeSine, kPanLawLinear, 0, 1},
    {"1/4", kShapeRampDown, kPanLawEqualDist, 0, 1}, {"free", kShapeSine, kPanLawLinear, 0, 1},
    {"1/8.", kShapeSquare, kPanLawM500, 0, 1},      {"1/2", kShapeTriangle, kPanLawM500, 0, 1},
    {"1/2", kShapeSteps, kPanLawM500, 0, 1},        {"1/2", kShapeDuoSine, kPanLawM500, 1, 1},
    {"1/8", kShapeSquare, kPanLawM500, 1, 4},       {"1/4", kShapeRampDown, kPanLawEqualPower, 0, 1},
    {"free", kShapeSine, kPanLawM500, 0, 1},        {"free", kShapeDuoSine, kPanLawM500, 0, 1},
    {"1/8.", kShapeDiverge, kPanLawM500, 0, 1},     {"1/2", kShapeSine, kPanLawM500, 2, 1},
    {"free", kShapeSine, kPanLawM500, 3, 1},        {"free", kShapeSine, kPanLawEqualDist, 4, 1},
    {"free", kShapeSine, kPanLawEqualPower, 0, 1},
};

std::string trimmed(const char* text)
{
    std::string s(text);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

TEST(ReferenceModel, FactoryProgramsDecodeAsDocumented)
{
    reference::ReferencePanner ref;
    for (int32_t p = 0; p < reference::kNumPrograms; ++p) {
        SCOPED_TRACE(p);
        ref.setProgram(p);
        const PM& pm = ref.parameters();
        const Decoded& d = kDecoded[p];
        char text[32] = {};
        pm.getDisplay(PM::kRate, text, 8);
        if (std::strcmp(d.rate, "free") == 0) {
            EXPECT_FALSE(pm.isSynced(PM::kRate));
        } else {
            EXPECT_TRUE(pm.isSynced(PM::kRate));
            EXPECT_EQ(trimmed(text), d.rate);
        }
        EXPECT_EQ(static_cast<int32_t>(pm.getValue(PM::kShape)), d.shape);
        EXPECT_EQ(static_cast<int32_t>(pm.getValue(PM::kPanLaw)), d.law);
        EXPECT_EQ(static_cast<int32_t>(pm.getValue(PM::kTrigSource)), d.source);
        EXPECT_EQ(static_cast<int32_t>(pm.getValue(PM::kTrigCount)), d.count);
    }
}

TEST(ReferenceModel, ZeroDepthGivesTheLawTablesEndPoints)
{
    reference::ReferencePanner ref;
    ref.setProgram(22);  // free, sine, equal power
    ref.setParameter(PM::kDepth, 0.0f);
    const int32_t n = 4000;
    std::vector<float> in(n, 1.0f), outL(n), outR(n);
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    ref.processReplacing(ins, outs, n, nullptr);
    // The gain smoothers have settled on the first left and last right entries (to within
    // the dead band of their offset single-precision arithmetic, about 100 steps of 2^-21).
    EXPECT_NEAR(outL[n - 1], lawGainLeft[kPanLawEqualPower][0], 1e-4f);
    EXPECT_NEAR(outR[n - 1], lawGainRight[kPanLawEqualPower][1023], 1e-4f);
}

TEST(ReferenceModel, OneHertzReturnsToItsStartAfterOneSecond)
{
    reference::ReferencePanner ref;
    ref.setProgram(22);
    // Rate 1 Hz free: the normalized value on the 0.01..20 Hz logarithmic curve.
    ref.setParameter(PM::kRate, ref.parameters().valueToNormalized(PM::kRate, 1.0f));
    ASSERT_NEAR(ref.parameters().getEngineValue(PM::kRate), 1.0f, 1e-3f);
    const float rate = ref.parameters().getEngineValue(PM::kRate);
    std::vector<float> in(441, 0.0f), out(441);
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), out.data()};
    for (int k = 0; k < 100; ++k)
        ref.processReplacing(ins, outs, 441, nullptr);
    // 44100 increments of rate/44100, wrapped once per block that passes 1.0.
    EXPECT_NEAR(ref.getLfoPhase(), std::fmod(static_cast<double>(rate), 1.0), 1e-6);
}

TEST(ReferenceModel, SafeTruncation)
{
    EXPECT_EQ(reference::truncInt32(-1.7), -1);
    EXPECT_EQ(reference::truncInt32(1023.9), 1023);
    EXPECT_EQ(reference::truncInt32(1e300), INT32_MAX);
    EXPECT_EQ(reference::truncInt32(-1e300), INT32_MIN);
    EXPECT_EQ(reference::truncInt32(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(reference::fractionTowardZero(-2.25), -0.25);
    EXPECT_DOUBLE_EQ(reference::fractionTowardZero(8.0e12 + 0.5), 0.5);
}

}  // namespace
