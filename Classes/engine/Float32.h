// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Rounds a double-precision intermediate to a 32-bit float, where the arithmetic must
// happen in double and be rounded at a fixed point.
constexpr float f32(double value) { return static_cast<float>(value); }
