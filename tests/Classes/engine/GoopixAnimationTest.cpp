// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/Goopix.h"
#include "platform/foundation/ManualRunLoop.h"

#include "FakeEngineView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a real engine through its tilt flow, its blend value and its speed, with a fake view and
// a hand-advanced run loop in place of a screen and a clock. A test sets a tilt, calls step() or
// advances the loop, then compares the mesh with a snapshot or a formula. The view's draw count
// stands for frames: the engine's changed handler, installed by setMelter, raises it. SetUp must
// install the loop before a flow timer starts, and a running timer holds the engine, so it has to
// be switched off before the engine can go.
class GoopixAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::setMain(loop);
        engine = Goopix::initWithView(&view, Image(QImage(8, 8, QImage::Format_RGBA8888)));
        view.setMelter(engine);
        engine->setInterfaceOrientationSource(&controller);
        // Zeroed last, so a test counts only the changes it causes itself. One test calls SetUp
        // again for each of its rows, and the count restarts there too.
        view.drawCount = 0;
    }
    void TearDown() override
    {
        // Some tests reset the engine themselves, so it may be null here. Otherwise the flow is
        // switched off first, because a timer still scheduled would keep the engine alive past the
        // test.
        if (engine) {
            engine->setAccelerometerMode(false);
        }
        RunLoop::setMain(nullptr);
    }

    int n() const { return engine->columns(); }
    int m() const { return engine->rows(); }
    // The mesh is stored column by column: with 57 rows, vertex (20, 10) is element 20 * 57 + 10 =
    // 1150. The reference points into the engine's own array, so a write changes the mesh at once
    // but does not reach the changed handler and adds nothing to drawCount.
    Vertex &vertex(int i, int j) { return engine->vertices()[i * m() + j]; }

    // Puts a vertex's current and rest position at (x, y).
    void placeAtRest(int i, int j, float x, float y)
    {
        // With current and rest position equal the displacement is zero, so the flow's boost is 1
        // and a step shows the bare amplitude and shape.
        Vertex &v = vertex(i, j);
        v.x = v.origX = x;
        v.y = v.origY = y;
    }

    void tilt(float x, float y) { engine->setOrientation(Vertex{x, y, 0.0f, 0.0f}); }
    // Calls the timer's callback directly, which gives exactly one flow step without a timer or
    // any passing of time.
    void step() { engine->accelerometerTimerFired(nullptr); }

    // A copy by value, since a step moves the vertices in place and a pointer kept from before
    // would show the new positions.
    std::vector<Vertex> snapshot() const
    {
        const Vertex *v = engine->vertices();
        return std::vector<Vertex>(v, v + engine->columns() * engine->rows());
    }

    // Members are destroyed in reverse order: the fixture's engine reference goes first, then the
    // view, whose destructor detaches itself from the engine it still holds, then the orientation
    // source the engine points to, and the loop last.
    std::shared_ptr<ManualRunLoop> loop = std::make_shared<ManualRunLoop>();
    FakeOrientationSource controller;
    FakeEngineView view;
    std::shared_ptr<Goopix> engine;
};

// The column (or row) amplitude of the flow for a tilt of 1.
double amplitude(int index, int count) { return 3.0 * (std::sin(2.6415 * index / count) + 0.25); }

} // namespace

// --- Blend value, speed, orientation, restore ---

TEST_F(GoopixAnimationTest, AnimationValueIsCappedAtOneAndRedraws)
{
    struct Row {
        float value;
        float stored;
    };
    // Only the upper end is capped: -0.2 is stored as it is, while NaN and infinity both end as 1.
    const Row rows[] = {{1.5f, 1.0f}, {1.7f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                        {-0.2f, -0.2f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                        {std::numeric_limits<float>::infinity(), 1.0f}};
    int draws = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        // Several rows in a row store 1, so the value is moved away first; otherwise a set that
        // did nothing would pass on the previous row's result. Both sets redraw, hence two draws a
        // row.
        engine->setAnimationValue(0.25f);
        ++draws;
        engine->setAnimationValue(row.value);
        ++draws;
        EXPECT_EQ(engine->animationValue(), row.stored);
        EXPECT_EQ(view.drawCount, draws);
    }
}

TEST_F(GoopixAnimationTest, AnimationValueWithNoOneListeningOnlyStores)
{
    // Letting go of the engine also clears its changed handler, while the fixture's own pointer
    // keeps it alive for the calls below.
    view.setMelter(nullptr);
    engine->setAnimationValue(0.3f);
    EXPECT_EQ(engine->animationValue(), 0.3f);
    EXPECT_EQ(view.drawCount, 0);
}

TEST_F(GoopixAnimationTest, EverySpeedSetIsToldToItsObservers)
{
    EXPECT_EQ(engine->animationSpeed(), 0.25f);
    std::vector<std::pair<std::string, float>> told;
    const int token = engine->addObserver("animationSpeed", [&told](const char *key, float value) {
        told.emplace_back(key, value);
    });
    // Observers are registered by key, so one on another key must stay silent through all the
    // speed changes.
    int otherCalls = 0;
    engine->addObserver("animationValue", [&otherCalls](const char *, float) { ++otherCalls; });

    engine->setAnimationSpeed(0.5f);
    engine->setAnimationSpeed(0.5f); // the same value is still a set
    engine->setAnimationSpeed(0.1f);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].first, "animationSpeed");
    EXPECT_EQ(told[0].second, 0.5f);
    EXPECT_EQ(told[1].second, 0.5f);
    EXPECT_EQ(told[2].second, 0.1f);
    EXPECT_EQ(engine->animationSpeed(), 0.1f);
    EXPECT_EQ(otherCalls, 0);

    engine->removeObserver(token);
    engine->setAnimationSpeed(0.7f);
    EXPECT_EQ(told.size(), 3u);
}

TEST_F(GoopixAnimationTest, ObserverMayRemoveItselfWhileBeingTold)
{
    int calls = 0;
    int token = 0;
    // The token is captured by reference because addObserver returns it only after the lambda
    // exists; a captured copy would still be 0 when the observer is told.
    token = engine->addObserver("animationSpeed", [&](const char *, float) {
        ++calls;
        engine->removeObserver(token);
    });
    int second = 0;
    // Registered after the one that removes itself, so it shows that a removal in the middle of
    // telling does not skip the next observer: it hears both sets, the first hears one.
    engine->addObserver("animationSpeed", [&second](const char *, float) { ++second; });
    engine->setAnimationSpeed(0.4f);
    engine->setAnimationSpeed(0.6f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(GoopixAnimationTest, SetOrientationCopiesOnlyTheTilt)
{
    EXPECT_EQ(engine->orientation().x, -1.0f);
    EXPECT_EQ(engine->orientation().y, 0.0f);
    const Vertex before = engine->orientation();
    // The 7 and 8 are there to be ignored: only x and y carry the tilt, and origX and origY must
    // keep their earlier values.
    engine->setOrientation(Vertex{0.3f, -0.6f, 7.0f, 8.0f});
    const Vertex after = engine->orientation();
    EXPECT_EQ(after.x, 0.3f);
    EXPECT_EQ(after.y, -0.6f);
    EXPECT_EQ(after.origX, before.origX);
    EXPECT_EQ(after.origY, before.origY);
}

TEST_F(GoopixAnimationTest, UndoImageRestoresEveryVertexClearsUndoAndRedraws)
{
    for (int k = 0; k < n() * m(); ++k) {
        engine->vertices()[k].x += static_cast<float>(k % 7) - 3.0f;
        engine->vertices()[k].y -= static_cast<float>(k % 5);
    }
    engine->setUndo(true);
    engine->undoImage();
    for (int k = 0; k < n() * m(); ++k) {
        const Vertex &v = engine->vertices()[k];
        // Exact equality, border vertices included: the rest position has to be put back as it is,
        // not approached by steps that round.
        ASSERT_EQ(v.x, v.origX);
        ASSERT_EQ(v.y, v.origY);
    }
    EXPECT_FALSE(engine->undo());
    // One draw in total, from undoImage; switching the undo mode on does not count as a change.
    EXPECT_EQ(view.drawCount, 1);

    // On a picture at rest nothing changes, but the mode still ends and a frame is drawn.
    const std::vector<Vertex> rest = snapshot();
    engine->setUndo(true);
    engine->undoImage();
    EXPECT_FALSE(engine->undo());
    EXPECT_EQ(view.drawCount, 2);
    const std::vector<Vertex> after = snapshot();
    for (size_t k = 0; k < rest.size(); ++k) {
        ASSERT_EQ(after[k].x, rest[k].x);
        ASSERT_EQ(after[k].origX, rest[k].origX);
    }
}

// --- Tilt flow ---

TEST_F(GoopixAnimationTest, FlatPhoneMovesNothingButRedraws)
{
    for (int k = 0; k < n() * m(); k += 3) {
        engine->vertices()[k].x += 5.0f; // a melt, so the boost would show if it applied
    }
    tilt(0.0f, 0.0f);
    const std::vector<Vertex> before = snapshot();
    step();
    const std::vector<Vertex> after = snapshot();
    for (size_t k = 0; k < before.size(); ++k) {
        ASSERT_EQ(after[k].x, before[k].x) << k;
        ASSERT_EQ(after[k].y, before[k].y) << k;
    }
    EXPECT_EQ(view.drawCount, 1);
}

TEST_F(GoopixAnimationTest, PortraitTiltRightMovesByTheColumnAmplitudeShapedByTheTent)
{
    tilt(1.0f, 0.0f);
    struct Row {
        int column;
        float x;
        double shape; // sqrt of the tent factor
    };
    // W = 320: the middle has shape 1, a quarter in sqrt(0.5), the three-quarter mark too.
    const Row rows[] = {{20, 160.0f, 1.0}, {10, 80.0f, std::sqrt(0.5)}, {30, 240.0f, std::sqrt(0.5)},
                        {25, 160.0f, 1.0}, {1, 8.0f, std::sqrt(0.05)}};
    for (const Row &row : rows) {
        placeAtRest(row.column, 10, row.x, vertex(row.column, 10).y);
    }
    const float y = vertex(20, 10).y;
    step();
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "column " << row.column << " at x " << row.x);
        const Vertex &v = vertex(row.column, 10);
        const double a = amplitude(row.column, n());
        // The sine is at most 1, so no amplitude exceeds 3 * (1 + 0.25) = 3.75.
        EXPECT_LE(a, 3.75);
        EXPECT_NEAR(v.x - row.x, a * row.shape, 2e-5);
    }
    EXPECT_EQ(vertex(20, 10).y, y) << "no vertical tilt, no vertical move";
}

TEST_F(GoopixAnimationTest, PushBackTowardsRestIsBoosted)
{
    const float diagonal = std::sqrt(320.0f * 320.0f + 460.0f * 460.0f);
    // Two vertices of column 15 at the same x: one at rest, one 10 % of the diagonal right of it.
    const float x = 120.0f;
    placeAtRest(15, 20, x, vertex(15, 20).y);
    Vertex &displaced = vertex(15, 30);
    // The diagonal is about 560.4, so the rest position lies about 56 left of x. Sharing column
    // and x with the other vertex makes amplitude and shape equal for both, and they cancel in the
    // ratio, leaving the boost alone.
    displaced.origX = x - 0.1f * diagonal;
    displaced.x = x;

    struct Row {
        const char *name;
        float gx;
        double ratio;
    };
    // Towards rest the boost is (1 + 0.1)^5 = 1.61; away from rest it does not apply and both
    // vertices move alike.
    const Row rows[] = {{"pushed left, towards rest", -1.0f, std::pow(1.1, 5)}, {"pushed right, away", 1.0f, 1.0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The step of the previous row moved both vertices, so they return to the same x before
        // the next push.
        vertex(15, 20).x = x;
        displaced.x = x;
        tilt(row.gx, 0.0f);
        step();
        const double plain = vertex(15, 20).x - x;
        const double pushed = displaced.x - x;
        EXPECT_NE(plain, 0.0);
        EXPECT_NEAR(pushed / plain, row.ratio, 1e-4);
    }
}

TEST_F(GoopixAnimationTest, InterfaceOrientationSwapsTheAxes)
{
    struct Row {
        const char *name;
        bool hasController;
        InterfaceOrientation interface;
        float ox, oy;
        int signX, signY; // direction of the move of a vertex in the middle
    };
    // LandscapeRight gives the opposite signs of LandscapeLeft on both axes. The row without a
    // controller still names LandscapeLeft, to show that this value is then not consulted.
    const Row rows[] = {
        {"portrait, x tilt", true, InterfaceOrientation::Portrait, 0.5f, 0.0f, +1, 0},
        {"portrait, y tilt", true, InterfaceOrientation::Portrait, 0.0f, 0.5f, 0, +1},
        {"upside down is read as portrait", true, InterfaceOrientation::PortraitUpsideDown, 0.5f, 0.0f, +1, 0},
        {"no controller is portrait", false, InterfaceOrientation::LandscapeLeft, 0.0f, -0.5f, 0, -1},
        {"4: y tilt flows sideways", true, InterfaceOrientation::LandscapeLeft, 0.0f, 0.5f, +1, 0},
        {"4: x tilt flows down", true, InterfaceOrientation::LandscapeLeft, 0.5f, 0.0f, 0, -1},
        {"3: y tilt flows the other way", true, InterfaceOrientation::LandscapeRight, 0.0f, 0.5f, -1, 0},
        {"3: x tilt flows up", true, InterfaceOrientation::LandscapeRight, 0.5f, 0.0f, 0, +1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new engine for each row brings the mesh back to rest, so no row starts from the last
        // one's displacement.
        SetUp();
        controller.orientation = row.interface;
        engine->setInterfaceOrientationSource(row.hasController ? &controller : nullptr);
        tilt(row.ox, row.oy);
        const Vertex before = vertex(20, 28);
        step();
        const Vertex &after = vertex(20, 28);
        const auto sign = [](float d) { return d > 0 ? 1 : d < 0 ? -1 : 0; };
        EXPECT_EQ(sign(after.x - before.x), row.signX);
        EXPECT_EQ(sign(after.y - before.y), row.signY);
        // The move's size is the half tilt times the amplitude and shape of that vertex.
        if (row.signX != 0) {
            // The same tent as above, over the current x: at x = 200 it is (320 - 200) / 160 =
            // 0.75. Only sideways moves are measured; for vertical ones the sign alone is checked.
            const double f = before.x < 160 ? before.x / 160.0 : (320 - before.x) / 160.0;
            EXPECT_NEAR(std::abs(after.x - before.x), 0.5 * amplitude(20, n()) * std::sqrt(f), 1e-4);
        }
    }
}

TEST_F(GoopixAnimationTest, TurnedViewExchangesWidthAndHeight)
{
    // The grid was made in portrait; the view now is 460 x 320 and turned.
    view.setFrameSize({460.0f, 320.0f});
    view.setRotated(true);
    tilt(1.0f, 0.0f);
    placeAtRest(20, 10, 160.0f, vertex(20, 10).y); // the middle of 320, not of 460
    step();
    // With 40 columns the full amplitude is about 3.66. Had the flow used 460 as the width, the
    // tent factor would be 160 / 230, about 0.70, and the move only about 3.05.
    EXPECT_NEAR(vertex(20, 10).x - 160.0, amplitude(20, n()), 2e-5);
}

TEST_F(GoopixAnimationTest, StepKeepsEveryVertexInBoundsAndTheBorderOnItsLines)
{
    // A wild melt, including vertices pushed outside the picture.
    for (int i = 1; i < n() - 1; ++i) {
        for (int j = 1; j < m() - 1; ++j) {
            Vertex &v = vertex(i, j);
            // Offsets run from -100 to 99 across and from -150 to 149 down. Only interior vertices
            // are touched, so the border starts on its lines.
            v.x += static_cast<float>((i * 37 + j * 11) % 200) - 100.0f;
            v.y += static_cast<float>((i * 13 + j * 29) % 300) - 150.0f;
        }
    }
    // Outside the picture the tent factor turns negative, -40 / 160 = -0.25 here, and its square
    // root would be NaN, which then spreads through later steps. The finiteness check below guards
    // against that.
    vertex(5, 5).x = -40.0f;
    vertex(6, 6).x = 400.0f;
    vertex(7, 7).y = 600.0f;
    vertex(8, 8).y = -3.0f;
    const std::vector<Vertex> before = snapshot();
    for (const auto &[gx, gy] : {std::pair{0.9f, -0.7f}, std::pair{-1.0f, 1.0f}, std::pair{0.2f, 0.8f}}) {
        tilt(gx, gy);
        for (int k = 0; k < 5; ++k) {
            step();
        }
    }
    const std::vector<Vertex> after = snapshot();
    for (int i = 0; i < n(); ++i) {
        for (int j = 0; j < m(); ++j) {
            SCOPED_TRACE(testing::Message() << "vertex " << i << ", " << j);
            const Vertex &v = after[i * m() + j];
            const Vertex &b = before[i * m() + j];
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
            if (i == 0 || i == n() - 1) {
                ASSERT_EQ(v.x, b.x) << "the side columns never move sideways";
            } else {
                // Interior columns end at least one point inside the 320 wide frame, even those
                // that started beyond it; rows do the same within 460.
                ASSERT_GE(v.x, 1.0f);
                ASSERT_LE(v.x, 319.0f);
            }
            if (j == 0 || j == m() - 1) {
                ASSERT_EQ(v.y, b.y) << "the top and bottom rows never move up or down";
            } else {
                ASSERT_GE(v.y, 1.0f);
                ASSERT_LE(v.y, 459.0f);
            }
        }
    }
    // Three tilts of five steps, one redraw for each step.
    EXPECT_EQ(view.drawCount, 15);
}

TEST_F(GoopixAnimationTest, StepWithoutAViewChangesNothing)
{
    // The flow takes its width and height from the view, so without one a tilt must leave the mesh
    // alone. Whether a redraw is announced is not checked here.
    engine->setMView(nullptr);
    tilt(1.0f, 1.0f);
    const std::vector<Vertex> before = snapshot();
    step();
    const std::vector<Vertex> after = snapshot();
    for (size_t k = 0; k < before.size(); ++k) {
        ASSERT_EQ(after[k].x, before[k].x);
        ASSERT_EQ(after[k].y, before[k].y);
    }
}

// --- The flow timer ---

TEST_F(GoopixAnimationTest, FlowTimerStepsEveryFiftiethOfASecondUntilSwitchedOff)
{
    tilt(0.5f, 0.0f);
    engine->setAccelerometerMode(true);
    EXPECT_TRUE(engine->accelerometerMode());
    ASSERT_TRUE(engine->hasAccelerometerTimer());
    EXPECT_EQ(loop->pendingTimers(), 1);

    // The interval is 0.05 s: nothing may happen at 0.049, not even a draw from switching on, and
    // the next thousandth brings the first tick. The full second after that adds 20 more, which
    // makes 21.
    loop->advance(0.049);
    EXPECT_EQ(view.drawCount, 0);
    const float x = vertex(20, 28).x;
    loop->advance(0.001);
    EXPECT_EQ(view.drawCount, 1);
    EXPECT_GT(vertex(20, 28).x, x) << "the tick is a real flow step";
    loop->advance(1.0);
    EXPECT_EQ(view.drawCount, 21);

    engine->setAccelerometerMode(false);
    EXPECT_FALSE(engine->accelerometerMode());
    EXPECT_FALSE(engine->hasAccelerometerTimer());
    EXPECT_EQ(loop->pendingTimers(), 0);
    loop->advance(1.0);
    EXPECT_EQ(view.drawCount, 21);
}

TEST_F(GoopixAnimationTest, RunningTimerKeepsTheEngineAlive)
{
    std::weak_ptr<Goopix> weak = engine;
    engine->setAccelerometerMode(true);
    view.setMelter(nullptr);
    int ticks = 0;
    // Must come after setMelter(nullptr), which clears the handler. The view no longer counts, so
    // this counter takes its place.
    engine->setChangedHandler([&ticks] { ++ticks; });
    engine.reset();
    ASSERT_FALSE(weak.expired());
    loop->advance(0.1);
    EXPECT_EQ(ticks, 2) << "the held engine keeps flowing";

    // The locked pointer lasts until the end of the statement, so the engine outlives the call
    // that drops the timer's hold on it and is gone by the next line. TearDown could not stop this
    // timer, as the fixture's pointer is already null.
    weak.lock()->setAccelerometerMode(false);
    EXPECT_TRUE(weak.expired()) << "stopping the timer lets the engine go";
}

TEST_F(GoopixAnimationTest, SwitchingOnTwiceLeavesOneTimer)
{
    std::weak_ptr<Goopix> weak = engine;
    engine->setAccelerometerMode(true);
    engine->setAccelerometerMode(true);
    EXPECT_EQ(loop->pendingTimers(), 1);
    loop->advance(0.1);
    // Two timers side by side would have given four draws in 0.1 s.
    EXPECT_EQ(view.drawCount, 2);
    engine->setAccelerometerMode(false);
    view.setMelter(nullptr);
    engine.reset();
    // Also shows that the first switch-on left no hold on the engine behind.
    EXPECT_TRUE(weak.expired());
}

TEST_F(GoopixAnimationTest, SwitchingOffWhenOffIsHarmless)
{
    engine->setAccelerometerMode(false);
    EXPECT_FALSE(engine->hasAccelerometerTimer());
    EXPECT_EQ(loop->pendingTimers(), 0);
}

