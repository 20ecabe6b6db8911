// The process-wide oscillator shape and pan-law tables (1024 floats each).
#include "engine/shape_tables.h"

#include <cmath>
#include <new>

// Each slot stays null until buildTables fills it and becomes null again after freeTables.
float* shapeTables[kShapeCount] = {};
float* lawGainLeft[kPanLawCount] = {};
float* lawGainRight[kPanLawCount] = {};

namespace {

constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kHalfRoot2 = 0.7071067811865476;

// Table position of point i, 0 .. 1023/1024, exact in single precision.
float positionOf(int32_t i)
{
    // Multiplies by 1/1024, so i = 512 gives exactly 0.5.
    return static_cast<float>(i) * 0.0009765625f;
}

// Gain in dB of the "m500" law; the quotient is rounded to float on purpose.
float m500Decibels(float x)
{
    const float squared = std::pow(x, 2.0f);
    const double denominator = static_cast<double>(squared) * 0.018606017842960954 - 0.03593826139406143;
    return static_cast<float>(static_cast<double>(x) / denominator);
}

float m500Gain(float x)
{
    // Turns decibels into an amplitude factor, so 0 dB gives 1.0 and -20 dB gives 0.1.
    return std::pow(10.0f, m500Decibels(x) / 20.0f);
}

float rawTriangle(float d)
{
    if (d < 0.25f)
        return d * 4.0f;
    if (d < 0.75f)
        return 1.0f - (d - 0.25f) * 4.0f;
    return (d - 0.75f) * 4.0f - 1.0f;
}

// Four quarter-cycle levels: 0.5, 1, 0.5 and then -1.
float rawSquare(float d)
{
    if (d < 0.25f)
        return 0.5f;
    if (d < 0.5f)
        return 1.0f;
    if (d < 0.75f)
        return 0.5f;
    return -1.0f;
}

// The offset is a fraction of a cycle added in double precision, then rounded.
float offsetCycles(float d, double offset)
{
    return static_cast<float>(static_cast<double>(d) + offset);
}

template <typename Visit>
void forEachTableSlot(Visit visit)
{
    // Visits all 19 slots by reference (11 shapes and 4 laws per side), so the visitor can assign
    // them.
    for (float*& table : shapeTables)
        visit(table);
    for (float*& table : lawGainLeft)
        visit(table);
    for (float*& table : lawGainRight)
        visit(table);
}

}  // namespace

void fillPanLawTables(float* left[kPanLawCount], float* right[kPanLawCount])
{
    // The pass order (laws 0, 3 and 2 together, then law 1) is kept for bit-exact tables.
    for (int32_t i = 0; i < TABLE_SIZE; ++i) {
        const float x = positionOf(i);
        // (cos a + sin a)·√2/2 at x = 0 is √2·√2/2 = 1 on the left. On the right, b = -π/4 gives
        // 0.
        const double a = (2.0 * x + 1.0) * kQuarterPi;
        const double b = (2.0 * x - 1.0) * kQuarterPi;
        left[kPanLawEqualPower][i] = static_cast<float>((std::cos(a) + std::sin(a)) * kHalfRoot2);
        right[kPanLawEqualPower][i] = static_cast<float>((std::cos(b) + std::sin(b)) * kHalfRoot2);
        left[kPanLawLinear][i] = 1.0f - x;
        right[kPanLawLinear][i] = x;
        // At x = 0 the left gain is 1 and the right is 0. At x = 1 the two swap.
        left[kPanLawEqualDist][i] = std::cos(x * 1.5707964f);
        right[kPanLawEqualDist][i] = std::sin(x * 1.5707964f);
    }
    for (int32_t i = 0; i < TABLE_SIZE; ++i) {
        const float x = positionOf(i);
        left[kPanLawM500][i] = m500Gain(x);
        // The right side reads the same curve mirrored, so left at x equals right at 1 - x.
        right[kPanLawM500][i] = m500Gain(1.0f - x);
    }
}

void fillShapeTables(float* shapes[kShapeCount])
{
    for (int32_t i = 0; i < TABLE_SIZE; ++i) {
        const float d = positionOf(i);
        // The two squared factors peak at 1. So (4u²+1)·0.2 and (6w²+1)·(1/7) both top out at 1,
        // and the duo and tri shapes never exceed the sine's range.
        const float s = std::sin(d * 6.2831855f);
        const float u = std::sin(offsetCycles(d, kQuarterPi) * 18.849556f);
        const float w = std::sin(offsetCycles(d, -kQuarterPi) * 25.132742f);
        shapes[kShapeSine][i] = s;
        shapes[kShapeDuoSine][i] = (u * 4.0f * u + 1.0f) * s * 0.2f;
        shapes[kShapeTriSine][i] = (w * 6.0f * w + 1.0f) * s * 0.14285715f;
        shapes[kShapeTriangle][i] = rawTriangle(d);
        shapes[kShapeSteps][i] = 0.0f;
        shapes[kShapeRampUp][i] = 2.0f * d - 1.0f;
        shapes[kShapeRampDown][i] = 1.0f - 2.0f * d;
        shapes[kShapeWideSquare][i] = d > 0.5f ? 1.0f : -1.0f;
        shapes[kShapeSquare][i] = rawSquare(d);
        shapes[kShapeDiverge][i] = 1.0f - 2.0f * d;
        shapes[kShapeConverge][i] = 2.0f * d - 1.0f;
    }
    // Steps: the triangle quantised to sixths; truncation toward zero makes -5/6 the lowest step.
    for (int32_t i = 0; i < TABLE_SIZE; ++i) {
        // Runs after the triangle pass has filled every point. A triangle value of 1 gives 6.5,
        // which becomes 6, so the step is 1. A value of -1 gives -5.5, which truncates to -5.
        const int32_t step = static_cast<int32_t>(shapes[kShapeTriangle][i] * 6.0f + 0.5f);
        shapes[kShapeSteps][i] = static_cast<float>(step) / 6.0f;
    }
    // Maps every shape from -1..1 to 0..1, so -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
    for (int32_t k = 0; k < kShapeCount; ++k)
        for (int32_t i = 0; i < TABLE_SIZE; ++i)
            shapes[k][i] = (shapes[k][i] + 1.0f) * 0.5f;
}

bool tablesBuilt()
{
    // buildTables leaves either all slots set or none, so the first slot stands for every slot.
    return shapeTables[0] != nullptr;
}

bool buildTables()
{
    if (tablesBuilt())
        return true;
    bool complete = true;
    // Allocates every table before filling any, so a failure leaves nothing half-computed.
    forEachTableSlot([&complete](float*& table) {
        table = new (std::nothrow) float[TABLE_SIZE];
        complete = complete && table != nullptr;
    });
    if (!complete) {
        // Releases the tables that did allocate. delete[] on the null slots does nothing.
        freeTables();
        return false;
    }
    fillPanLawTables(lawGainLeft, lawGainRight);
    fillShapeTables(shapeTables);
    return true;
}

void freeTables()
{
    forEachTableSlot([](float*& table) {
        delete[] table;
        table = nullptr;
    });
}
