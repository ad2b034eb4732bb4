// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/ShakeDetector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A detector fed sample by sample, 0.01 s apart unless a timestamp is given.
class Feed {
public:
    // Moves the clock on before feeding, so the first sample of a new Feed is at 2000.01.
    bool sample(double x, double y, double z)
    {
        time += 0.01;
        return completed(detector.addSample(AccelerationSample{x, y, z, time}));
    }
    // Sets the shared clock, so a later sample() continues 0.01 s after this time.
    bool sampleAt(double timestamp, double x, double y, double z)
    {
        time = timestamp;
        return completed(detector.addSample(AccelerationSample{x, y, z, time}));
    }
    // Up, then down: one shake if the amplitude passes the sensitivity.
    void shakeX(double amplitude = 0.5)
    {
        sample(amplitude, 0.0, 0.0);
        sample(-amplitude, 0.0, 0.0);
    }

    ShakeDetector detector;
    double time = 2000.0;
    int thirds = 0;

private:
    bool completed(bool third)
    {
        thirds += third ? 1 : 0;
        return third;
    }
};

} // namespace

// A shake is counted on the down swing that follows an up swing. The third one returns true and
// sets the count to 0 in the same call, so the count does not show 3.
TEST(ShakeDetector, TheThirdShakeIsReportedOnceAndTheCountStartsOver)
{
    Feed feed;
    struct Step {
        double x;
        int shakesAfter;
        bool third;
    };
    const Step steps[] = {
        {0.5, 0, false}, {-0.5, 1, false}, {0.5, 1, false}, {-0.5, 2, false},
        {0.5, 2, false}, {-0.5, 0, true},  {0.5, 0, false}, {-0.5, 1, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.x);
        EXPECT_EQ(feed.sample(step.x, 0.0, 0.0), step.third);
        EXPECT_EQ(feed.detector.shakes(), step.shakesAfter);
    }
    EXPECT_EQ(feed.thirds, 1);
}

// Two down swings without an up swing before them count nothing. The up swing only prepares, and
// the down swing after it makes the first shake.
TEST(ShakeDetector, ADownSwingAloneCountsNothing)
{
    Feed feed;
    feed.sample(-0.9, 0.0, 0.0);
    feed.sample(-0.9, 0.0, 0.0);
    EXPECT_EQ(feed.detector.shakes(), 0);
    feed.sample(0.9, 0.0, 0.0);
    EXPECT_EQ(feed.detector.shakes(), 0);
    feed.sample(-0.9, 0.0, 0.0);
    EXPECT_EQ(feed.detector.shakes(), 1);
}

TEST(ShakeDetector, SwingsMustPassTheSensitivity)
{
    struct Case {
        float sensitivity;
        double amplitude;
        int shakes;
    };
    // The swing must be larger than the sensitivity, not equal to it: 1.2 at 1.2 g counts nothing,
    // 1.25 counts one.
    const Case cases[] = {
        {1.2f, 1.0, 0}, {1.2f, 1.2, 0}, {1.2f, 1.25, 1}, {0.4f, 0.39, 0}, {0.4f, 0.41, 1}, {0.06f, 0.07, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sensitivity << " g, swing " << c.amplitude);
        // A new detector for each case keeps half-swings and counts from leaking into the next.
        Feed feed;
        feed.detector.setSensitivity(c.sensitivity);
        feed.shakeX(c.amplitude);
        EXPECT_EQ(feed.detector.shakes(), c.shakes);
    }
}

TEST(ShakeDetector, QuietTimeOverTwoTenthsEndsTheSequence)
{
    // Binary fractions keep the sums exact.
    struct Case {
        std::vector<double> quietGaps;
        int shakesAfter;
    };
    const Case cases[] = {
        {{0.125, 0.0625}, 1},         // 0.1875 s: still one sequence
        {{0.125, 0.0625, 0.0625}, 0}, // 0.25 s: over
        {{0.5}, 0},
    };
    Feed feed;
    for (const Case &c : cases) {
        feed.sampleAt(feed.time + 1.0, 0.0, 0.0, 0.0); // a fresh start
        feed.sampleAt(feed.time + 1.0, 0.0, 0.0, 0.0);
        ASSERT_EQ(feed.detector.shakes(), 0);
        feed.sampleAt(feed.time + 0.0625, 0.5, 0.0, 0.0);
        feed.sampleAt(feed.time + 0.0625, -0.5, 0.0, 0.0);
        ASSERT_EQ(feed.detector.shakes(), 1);
        for (double gap : c.quietGaps) {
            // 0.1 g is too weak to be a swing, so each gap is added to the quiet time. 0.125 +
            // 0.0625 stays under 0.2 s; another 0.0625 makes 0.25 and the count drops to 0.
            feed.sampleAt(feed.time + gap, 0.1, 0.0, 0.0);
        }
        EXPECT_EQ(feed.detector.shakes(), c.shakesAfter);
    }
}

// If the quiet time were not cleared, the second quiet sample would bring it to 0.25 s, the
// sequence would end and the last swing could not make the count 2.
TEST(ShakeDetector, ASwingClearsTheQuietTime)
{
    Feed feed;
    feed.sampleAt(3000.0, 0.5, 0.0, 0.0);
    feed.sampleAt(3000.125, 0.0, 0.0, 0.0); // quiet 0.125
    feed.sampleAt(3000.25, -0.5, 0.0, 0.0); // one shake; quiet cleared
    feed.sampleAt(3000.375, 0.0, 0.0, 0.0); // quiet 0.125
    feed.sampleAt(3000.5, 0.5, 0.0, 0.0);   // cleared again
    feed.sampleAt(3000.625, 0.0, 0.0, 0.0); // quiet 0.125
    feed.sampleAt(3000.75, -0.5, 0.0, 0.0);
    EXPECT_EQ(feed.detector.shakes(), 2);
}

TEST(ShakeDetector, AxisChoiceTakesYThenXThenZOnEqualMagnitudes)
{
    struct Case {
        double x, y, z;
        int axis;
    };
    // The axis numbers are 0 for x, 1 for y and 2 for z. Y is taken first, and another axis
    // replaces it only with a strictly larger magnitude.
    const Case cases[] = {
        {0.5, -0.5, 0.1, 1},  // |y| = |x|: y stays
        {0.5, 0.25, 0.1, 0},  // x larger
        {-0.5, 0.25, 0.5, 0}, // |x| = |z|: x stays
        {0.1, 0.5, -0.5, 1},  // |y| = |z|: y stays
        {0.1, 0.2, -0.3, 2},  // z larger
        {0.0, 0.0, 0.0, 1},   // all zero: y
    };
    Feed feed;
    for (const Case &c : cases) {
        feed.sample(c.x, c.y, c.z);
        EXPECT_EQ(feed.detector.axis(), c.axis) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(feed.detector.shakes(), 0);
        // Without this pause the 0.5 on x in the second row and the -0.5 on x in the third would
        // join into a shake, which would also fix the axis for the rows after it.
        feed.sampleAt(feed.time + 1.0, 0.0, 0.0, 0.0); // forget any half-swing
    }
}

TEST(ShakeDetector, TheAxisStaysFixedFromTheFirstShake)
{
    Feed feed;
    feed.shakeX();
    ASSERT_EQ(feed.detector.axis(), 0);
    // Big swings on y now outweigh x, but the sequence follows x only.
    feed.sample(0.0, 0.9, 0.0);
    feed.sample(0.0, -0.9, 0.0);
    EXPECT_EQ(feed.detector.shakes(), 1);
    EXPECT_EQ(feed.detector.axis(), 0);
    // The swings on y and z are twice as large, but x at 0.45 still passes the sensitivity and
    // supplies the second shake.
    feed.sample(0.45, 0.9, 0.9);
    feed.sample(-0.45, -0.9, -0.9);
    EXPECT_EQ(feed.detector.shakes(), 2);
}

TEST(ShakeDetector, TheAxisValueIsNarrowedTo32BitsBeforeTheComparison)
{
    // 0.40000000000000002 narrows to the threshold itself: not above it, so no half-swing.
    Feed feed;
    feed.detector.setSensitivity(0.4f);
    // Near 0.4 neighbouring floats lie about 3e-8 apart, so the extra 1e-12 is lost in narrowing.
    // Compared as a double, the value would be above the threshold and the next swing would count
    // as a shake.
    feed.sample(static_cast<double>(0.4f) + 1e-12, 0.0, 0.0);
    feed.sample(-0.5, 0.0, 0.0);
    EXPECT_EQ(feed.detector.shakes(), 0);
    // The same pair with a value clearly above the threshold counts, so the zero before came from
    // the narrowing.
    feed.sample(0.41, 0.0, 0.0);
    feed.sample(-0.5, 0.0, 0.0);
    EXPECT_EQ(feed.detector.shakes(), 1);
}
