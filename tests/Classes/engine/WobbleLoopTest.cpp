// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/WobbleLoop.h"

#include "Classes/engine/Float32.h"

#include <gtest/gtest.h>

#include <cmath>

// One period on screen: the blend value moves 0.13 × speed every 0.04 s from 1 down to 0 and
// back, so at the start speed 0.25 one period is 0.08 / 0.0325 s.
TEST(WobbleLoopTest, APeriodIsTheTripFromMeltedToRestAndBackAtTheScreensPace)
{
    EXPECT_DOUBLE_EQ(WobbleLoop::periodFor(0.25f), 0.08 / (0.13 * 0.25));
    EXPECT_DOUBLE_EQ(WobbleLoop::periodFor(1.0f), 0.08 / 0.13);
    EXPECT_NEAR(WobbleLoop::periodFor(0.1f), 6.1538, 1e-4);
}

TEST(WobbleLoopTest, FrameCountsAreEvenAndFillTheLength)
{
    struct Case {
        double seconds;
        int fps;
        int frames;
    };
    const Case cases[] = {
        {2.0, 25, 50}, {2.0, 30, 60}, {0.08 / 0.0325, 25, 62}, {0.08 / 0.0325, 30, 74},
        {1.01, 25, 26}, {0.01, 25, 2}, {-3.0, 25, 2}, {NAN, 30, 2},
    };
    for (const Case &c : cases) {
        const WobbleLoop loop(c.seconds, c.fps);
        EXPECT_EQ(loop.frameCount(), c.frames) << c.seconds << " s at " << c.fps;
        EXPECT_EQ(loop.frameCount() % 2, 0);
        EXPECT_DOUBLE_EQ(loop.seconds(), static_cast<double>(c.frames) / c.fps);
    }
}

// Frame 0 is the melted shape exactly, the middle frame the rest shape exactly, every step
// between frames is the same size, and the last frame steps back into the first like any other.
TEST(WobbleLoopTest, TheLoopFallsAndRisesEvenlyAndCloses)
{
    const WobbleLoop loop(2.0, 25);
    const int n = loop.frameCount();
    EXPECT_EQ(loop.valueAt(0), 1.0f);
    EXPECT_EQ(loop.restFrame(), 25);
    EXPECT_EQ(loop.valueAt(loop.restFrame()), 0.0f);
    const float step = f32(2.0 / n);
    for (int k = 0; k < n; ++k) {
        const float next = loop.valueAt(k + 1);
        EXPECT_NEAR(std::abs(next - loop.valueAt(k)), step, 1e-6f) << "frame " << k;
        EXPECT_EQ(loop.valueAt(k), loop.valueAt(n - k)) << "the way back mirrors the way down";
    }
    EXPECT_EQ(loop.valueAt(n), loop.valueAt(0));
    EXPECT_EQ(loop.valueAt(-1), loop.valueAt(n - 1));
}
