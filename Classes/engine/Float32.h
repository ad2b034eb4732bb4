// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

// Rounds a double-precision intermediate to a 32-bit float, where the arithmetic must
// happen in double and be rounded at a fixed point.
constexpr float f32(double value) { return static_cast<float>(value); }

// f32(std::pow(double(x), 5.0)), without pow's general path, which took most of a tilt-flow
// step. A float has 24 bits, so x² is exact in double; x⁴ and x⁵ are carried as exact pairs
// (fused multiply-adds give each product's rounding error), and the pair's sum is x⁵ rounded
// once to double, as a correctly rounding pow gives it, before the rounding to float.
inline float f32FifthPower(float x)
{
    const double d = x;
    const double x2 = d * d;
    const double x4 = x2 * x2;
    const double x4Error = std::fma(x2, x2, -x4);
    const double x5 = x4 * d;
    const double x5Error = std::fma(x4, d, -x5) + x4Error * d;
    const double rounded = x5 + x5Error;
    // Infinities and NaNs make the error terms meaningless; pow knows them.
    return std::isfinite(rounded) ? static_cast<float>(rounded) : f32(std::pow(d, 5.0));
}
