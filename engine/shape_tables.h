// The process-wide oscillator shape and pan-law tables (1024 floats each).
#pragma once

#include <cstdint>

constexpr int32_t TABLE_SIZE = 1024;

// Shape index: the Shape parameter's value.
enum ShapeIndex : int32_t {
    kShapeSine = 0,     // "sine"
    kShapeDuoSine,      // "duo sine"
    kShapeTriSine,      // "tri sine"
    kShapeTriangle,     // "triangle"
    kShapeSteps,        // "steps"
    kShapeRampUp,       // "ramp ->"
    kShapeRampDown,     // "ramp <-"
    kShapeWideSquare,   // "wide square"
    kShapeSquare,       // "square"
    kShapeDiverge,      // "diverge"
    kShapeConverge,     // "converge"
    kShapeCount
};

// Pan-law index: the Pan Law parameter's value.
enum PanLawIndex : int32_t {
    kPanLawEqualPower = 0,  // "equal power"
    kPanLawM500,            // "m500"
    kPanLawEqualDist,       // "equal dist"
    kPanLawLinear,          // "linear"
    kPanLawCount
};

// Null until buildTables() succeeds; read-only between buildTables() and freeTables().
// shapeTables[shape][i] is 0..1; lawGainLeft[law][i] / lawGainRight[law][i] are gains.
extern float* shapeTables[kShapeCount];
extern float* lawGainLeft[kPanLawCount];
extern float* lawGainRight[kPanLawCount];

// Allocates and computes all 19 tables. Returns false (and leaves every pointer null)
// when memory runs out. Calling it while the tables exist does nothing and returns true.
// Not thread-safe: the caller counts users and serialises build and free.
bool buildTables();
// Frees all 19 tables and nulls the pointers; safe when they do not exist.
void freeTables();
bool tablesBuilt();

// Computes the tables into caller storage (tests and tools; no allocation).
void fillPanLawTables(float* left[kPanLawCount], float* right[kPanLawCount]);
void fillShapeTables(float* shapes[kShapeCount]);
