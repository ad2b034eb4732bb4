// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/Float32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

float floatOf(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// The flow's boost is 1 + a vertex's displacement over the diagonal: every float in [1, 2) is
// checked, and a sample of the rest of the range, against the pow it stands for, bit for bit.
TEST(Float32Test, FifthPowerIsPowsToTheBit)
{
    struct Range {
        float from;
        float to;
        std::uint32_t step;
    };
    for (const Range r : {Range{1.0f, 2.0f, 1}, Range{2.0f, 4096.0f, 61}, Range{1e-30f, 1.0f, 1009}}) {
        SCOPED_TRACE(testing::Message() << "[" << r.from << ", " << r.to << ")");
        int mismatches = 0;
        for (std::uint32_t bits = bitsOf(r.from); bits < bitsOf(r.to); bits += r.step) {
            const float x = floatOf(bits);
            const float expected = f32(std::pow(static_cast<double>(x), 5.0));
            if (bitsOf(f32FifthPower(x)) != bitsOf(expected) && ++mismatches <= 5) {
                ADD_FAILURE() << "x = " << std::hexfloat << x << ": " << f32FifthPower(x) << " against " << expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
    EXPECT_EQ(f32FifthPower(-2.0f), -32.0f);
    EXPECT_EQ(f32FifthPower(0.0f), 0.0f);
    EXPECT_EQ(f32FifthPower(1e10f), std::numeric_limits<float>::infinity()) << "beyond float's range";
    EXPECT_EQ(f32FifthPower(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(f32FifthPower(std::numeric_limits<float>::quiet_NaN())));
}
