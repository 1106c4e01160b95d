// The runtime's uniform random source: one generator per program, seeded
// explicitly with SetRandSeed or from the clock with Randomize.
#pragma once

#include <cstdint>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx {

// A real in [0, 1).
double Random();
// An integer in 0..n - 1; 0 when n <= 0.
int32_t Random(int32_t n);
void Randomize();
uint32_t RandSeed();
void SetRandSeed(uint32_t seed);

// a * b / c rounded to the nearest integer, computed in 64 bits; -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace vrx

VRX_API_END
