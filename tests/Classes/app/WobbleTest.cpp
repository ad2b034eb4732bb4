// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QSlider>

#include <string>
#include <vector>

namespace {

// Drives the wobble, a sweep of the engine's blend value between 1 and 0 and back, through the
// controls a user has, and checks value, direction and button images. SetUp launches the window
// and looks the controls up by object name; the tests then trigger one and move virtual time on
// tick by tick. The state is split: the engine holds the value, the speed and the mode flags, the
// controller the signed step and the stopped flag. A tick adds step times speed to the value. The
// order of triggers and ticks matters, since a stopped wobble's timer ends only at its next tick.
class WobbleTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        // The lookups search the controller's children, so they have to follow launch().
        ControllerFixture::SetUp();
        launch();
        undoItem = controller->findChild<QAction *>(QStringLiteral("undoButton"));
        animationItem = controller->findChild<QAction *>(QStringLiteral("animationButton"));
        waveKnob = controller->findChild<QAbstractButton *>(QStringLiteral("accelerometerButton"));
        turnKnob = controller->findChild<QAbstractButton *>(QStringLiteral("rotationProtectorButton"));
        slider = controller->findChild<QSlider *>(QStringLiteral("animationSlider"));
        // findChild gives null when no child has both the name and the type. A fatal failure in
        // SetUp makes GoogleTest skip the test body, so the tests can use these pointers
        // unchecked.
        ASSERT_TRUE(undoItem && animationItem && waveKnob && turnKnob && slider);
    }
    // One period of the wobble timer in virtual time; the tests count on one wobble step per call.
    void tick() { advance(0.04); }

    // The controls belong to the controller's object tree and are only borrowed here.
    QAction *undoItem = nullptr;
    QAction *animationItem = nullptr;
    QAbstractButton *waveKnob = nullptr;
    QAbstractButton *turnKnob = nullptr;
    QSlider *slider = nullptr;
};

// Undo item image after each tick ("" = unchanged), from the marks walk.
std::vector<std::string> split(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The bound is <= so that a text ending in a space still yields its last, empty piece: "a "
    // gives "a" and "". Two spaces in a row give an empty piece as well, so the image list keeps
    // exactly one between marks.
    while (start <= text.size()) {
        const size_t end = text.find(' ', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return out;
}

} // namespace

TEST_F(WobbleTest, FirstWobbleAtTheStartSpeedToTheBit)
{
    // The table below holds for this speed only: 0.13 × 0.25 = 0.0325 per tick.
    ASSERT_EQ(engine()->animationSpeed(), 0.25f);
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));
    animationItem->trigger();
    EXPECT_FALSE(controller->wobbleStopped());
    EXPECT_TRUE(engine()->animationMode());
    EXPECT_EQ(engine()->animationValue(), 1.0f);

    // 1 -> 0 in 31 ticks, clamped at 0, then back up; 0.0325 per tick.
    const float values[] = {
        1.0f, 0.9674999713897705f, 0.934999942779541f, 0.9024999141693115f, 0.869999885559082f,
        0.8374998569488525f, 0.804999828338623f, 0.7724997997283936f, 0.7399997711181641f, 0.7074997425079346f,
        0.6749997138977051f, 0.6424996852874756f, 0.6099996566772461f, 0.5774996280670166f, 0.5449995994567871f,
        0.5124995708465576f, 0.4799995720386505f, 0.4474995732307434f, 0.4149995744228363f, 0.3824995756149292f,
        0.3499995768070221f, 0.317499577999115f, 0.2849995791912079f, 0.2524995803833008f, 0.21999958157539368f,
        0.18749958276748657f, 0.15499958395957947f, 0.12249958515167236f, 0.08999958634376526f,
        0.057499587535858154f, 0.02499958872795105f, 0.0f, 0.032499998807907104f, 0.06499999761581421f,
        0.09749999642372131f, 0.12999999523162842f, 0.16249999403953552f, 0.19499999284744263f,
        0.22749999165534973f, 0.25999999046325684f, 0.29249998927116394f, 0.32499998807907104f,
        0.35749998688697815f, 0.38999998569488525f, 0.42249998450279236f, 0.45499998331069946f,
        0.48749998211860657f, 0.5199999809265137f, 0.5525000095367432f, 0.5850000381469727f, 0.6175000667572021f,
        0.6500000953674316f, 0.6825001239776611f, 0.7150001525878906f, 0.7475001811981201f, 0.7800002098083496f,
        0.8125002384185791f, 0.8450002670288086f, 0.8775002956390381f, 0.9100003242492676f, 0.9425003528594971f,
        0.9750003814697266f, 1.0f, 0.9674999713897705f, 0.934999942779541f, 0.9024999141693115f};
    // One mark per tick; "-" means the image does not change. The two literals join into one text,
    // so the first ends in a space to keep the marks at the seam apart.
    const std::vector<std::string> images = split(
        "1b - - 2b 2b - 1b 1b - 2b 2b - 1b 1b - 2b 2b - 1b 1b - 2b 2b - 1b 1b - 2b 2b - 1b 1b 1b 1b 1b 1b - "
        "1b 1b 1b 1b 1b - 1b 1b 1b 1b 1b - 1b 1b 1b 1b 1b - 1b 1b 1b 1b 1b - 1b 1b - - 2b");
    // The loop indexes images by the positions of values, so the lengths must agree first.
    ASSERT_EQ(images.size(), std::size(values));

    // Carried from tick to tick, so that a "-" checks that the last image is still shown.
    QString expectedImage = QStringLiteral("undo_a.png");
    for (size_t i = 0; i < std::size(values); ++i) {
        tick();
        // Exact comparison works because the table holds the single-precision sums with their
        // accumulated rounding. Adding in another width or order would show up here.
        EXPECT_EQ(engine()->animationValue(), values[i]) << "tick " << i + 1;
        if (images[i] != "-") {
            expectedImage = QStringLiteral("camera_roll_%1.png").arg(QString::fromStdString(images[i]));
        }
        EXPECT_EQ(imageOf(undoItem), expectedImage) << "tick " << i + 1;
        // The value is already 1 at the start, so the first tick only turns the step downward; the
        // descent begins with the second.
        if (i == 0) {
            EXPECT_EQ(controller->wobbleStep(), -0.13); // reversed at the top in the first tick
        }
        // Tick 31 leaves about 0.025, less than one step of 0.0325, so tick 32 is clamped at 0 and
        // turns the step.
        if (i == 31) {
            EXPECT_EQ(controller->wobbleStep(), 0.13); // and at the bottom
        }
    }
}

TEST_F(WobbleTest, FullSpeedSweepsInEightTicks)
{
    engine()->setAnimationSpeed(1.0f);
    animationItem->trigger();
    // A tick now moves the full 0.13. From 0.09 the ninth would reach -0.04 and is clamped to 0;
    // from 0.91 the 17th would reach 1.04 and is clamped to 1.
    const float values[] = {1.0f, 0.8700000047683716f, 0.7400000095367432f, 0.6100000143051147f,
                            0.48000001907348633f, 0.3500000238418579f, 0.2200000286102295f, 0.09000003337860107f,
                            0.0f, 0.12999999523162842f, 0.25999999046325684f, 0.38999998569488525f,
                            0.5199999809265137f, 0.6499999761581421f, 0.7799999713897705f, 0.9099999666213989f,
                            1.0f, 0.8700000047683716f};
    for (size_t i = 0; i < std::size(values); ++i) {
        tick();
        EXPECT_EQ(engine()->animationValue(), values[i]) << "tick " << i + 1;
        // Unlike at the start speed, the image must not alternate at all.
        EXPECT_EQ(imageOf(undoItem), QStringLiteral("camera_roll_1b.png"));
    }
}

TEST_F(WobbleTest, DraggingChangesTheSpeedWithinItsLimits)
{
    animationItem->trigger();
    tick();
    // Up the screen raises the speed: 48 points per 0.1, between 0.1 and 1.
    struct Move {
        float fromY, toY, speed;
    };
    // Each move starts from the speed the last one left: 0.25 + 48/480 = 0.35, then 0.35 + 252/480
    // = 0.875. Moving 460 down would give 0.875 - 0.958, which stops at 0.1; moving 460 up gives
    // 0.1 + 0.958, which stops at 1.
    const Move moves[] = {{300, 252, 0.35f}, {252, 0, 0.875f}, {0, 460, 0.1f}, {460, 0, 1.0f}, {0, 460, 0.1f}};
    view()->sendTouchesBegan({Touch{1, 160, 300, 160, 300}});
    for (const Move &move : moves) {
        // The second pair of coordinates is the touch's previous position.
        view()->sendTouchesMoved({Touch{1, 160, move.toY, 160, move.fromY}});
        EXPECT_FLOAT_EQ(engine()->animationSpeed(), move.speed) << move.fromY << " -> " << move.toY;
    }
    view()->sendTouchesEnded({Touch{1, 160, 460, 160, 460}});
    EXPECT_EQ(engine()->animationSpeed(), 0.1f);

    // At 0.1 a tick moves by 0.013.
    const float before = engine()->animationValue();
    tick();
    // The product is taken in double and narrowed once; 0.1f is widened as it is because it is not
    // exactly 0.1. The sign is negative since the first tick turned the sweep downward.
    EXPECT_EQ(engine()->animationValue(), before + static_cast<float>(-0.13 * static_cast<double>(0.1f)));
}

TEST_F(WobbleTest, StoppingShowsTheMeltAtOnceAndTheTimerEndsAtItsNextTick)
{
    animationItem->trigger();
    for (int i = 0; i < 5; ++i) {
        tick();
    }
    ASSERT_LT(engine()->animationValue(), 1.0f);
    // Counted while the wobble runs, so the drop by one below is told apart from other timers in
    // the loop.
    const int timers = loop->pendingTimers();
    animationItem->trigger();
    EXPECT_TRUE(controller->wobbleStopped());
    EXPECT_EQ(engine()->animationValue(), 1.0f);
    EXPECT_FALSE(engine()->animationMode());
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));
    EXPECT_TRUE(slider->isHidden());
    tick();
    EXPECT_EQ(engine()->animationValue(), 1.0f);
    EXPECT_EQ(loop->pendingTimers(), timers - 1);

    // The next wobble keeps the direction the last one had.
    const double step = controller->wobbleStep();
    animationItem->trigger();
    tick();
    EXPECT_EQ(controller->wobbleStep(), step);
    // The step is still -0.13, so the first tick goes straight to 0.9675, without the turning tick
    // a first wobble spends at the top.
    EXPECT_EQ(engine()->animationValue(), 1.0f + static_cast<float>(step * 0.25));
}

TEST_F(WobbleTest, StopInWaveModeShowsTheWaveImageAndWithTheBrushTheBrushImage)
{
    controller->setAccelerometerModus(true);
    animationItem->trigger();
    tick();
    animationItem->trigger();
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_c.png"));
    controller->setAccelerometerModus(false);
    // Lets the stopped wobble's timer run out before the next wobble starts.
    tick();

    engine()->setUndo(true);
    animationItem->trigger();
    tick();
    animationItem->trigger();
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_b.png"));
}

TEST_F(WobbleTest, ARestartWithinATickRunsOneTimerOnly)
{
    animationItem->trigger();
    tick();
    tick();
    ASSERT_EQ(engine()->animationValue(), 0.9674999713897705f);
    animationItem->trigger(); // stop
    animationItem->trigger(); // and start again before the old timer saw the stop
    // The old timer is still in the loop. If it took the restarted wobble for its own, this tick
    // would make two steps and reach 0.935.
    tick();
    // One step down from the top, not two.
    EXPECT_EQ(engine()->animationValue(), 0.9674999713897705f);
    tick();
    EXPECT_EQ(engine()->animationValue(), 0.934999942779541f);
}

TEST_F(WobbleTest, UndoItemStopsARunningWobbleWithoutTouchingTheBrush)
{
    animationItem->trigger();
    tick();
    // While a wobble runs this item means stop, so the brush flag has to stay as it was.
    undoItem->trigger();
    EXPECT_TRUE(controller->wobbleStopped());
    EXPECT_FALSE(engine()->undo());
    EXPECT_FALSE(engine()->animationMode());
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));
}

TEST_F(WobbleTest, UndoItemSwitchesTheBrushOutsideWaveModeOnly)
{
    undoItem->trigger();
    EXPECT_TRUE(engine()->undo());
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_b.png"));
    undoItem->trigger();
    EXPECT_FALSE(engine()->undo());
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));

    controller->setAccelerometerModus(true);
    // The brush is off at this point, so a trigger that wrongly reached it would show as true.
    undoItem->trigger();
    EXPECT_FALSE(engine()->undo());
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_c.png"));
}

TEST_F(WobbleTest, WaveKnobSwitchesWaveModeAndLocksTheRotation)
{
    ASSERT_TRUE(controller->rotationLocked());
    // Unlocked first, so the lock seen after the wave knob's click can only come from that click.
    turnKnob->click();
    EXPECT_FALSE(controller->rotationLocked());
    EXPECT_EQ(imageOf(turnKnob), QStringLiteral("TurnKnob_off.png"));

    waveKnob->click();
    EXPECT_TRUE(engine()->accelerometerMode());
    EXPECT_TRUE(engine()->hasAccelerometerTimer());
    EXPECT_TRUE(controller->rotationLocked());
    EXPECT_EQ(imageOf(turnKnob), QStringLiteral("TurnKnob_on.png"));
    EXPECT_EQ(imageOf(waveKnob), QStringLiteral("WaveKnob_on.png"));
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_c.png"));

    // The turn knob is inert in wave mode.
    turnKnob->click();
    EXPECT_TRUE(controller->rotationLocked());
    EXPECT_EQ(imageOf(turnKnob), QStringLiteral("TurnKnob_on.png"));

    // Set on the engine directly, to see that leaving wave mode picks the undo item's image from
    // the brush flag.
    engine()->setUndo(true);
    waveKnob->click();
    EXPECT_FALSE(engine()->accelerometerMode());
    EXPECT_FALSE(engine()->hasAccelerometerTimer());
    EXPECT_TRUE(controller->rotationLocked()); // switching off leaves the lock on
    EXPECT_EQ(imageOf(waveKnob), QStringLiteral("WaveKnob_off.png"));
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_b.png"));

    turnKnob->click();
    EXPECT_FALSE(controller->rotationLocked());
}

TEST_F(WobbleTest, WaveKnobIsInertDuringARestore)
{
    controller->acceptedUndo(true);
    // Without a running restore the same click would switch wave mode on.
    ASSERT_TRUE(controller->restoreRunning());
    waveKnob->click();
    EXPECT_FALSE(engine()->accelerometerMode());
    EXPECT_EQ(imageOf(waveKnob), QStringLiteral("WaveKnob_off.png"));
}

TEST_F(WobbleTest, TheWobbleAndWaveModeRunTogether)
{
    animationItem->trigger();
    waveKnob->click();
    tick();
    tick();
    // The turning tick and one step down, just as without wave mode.
    EXPECT_EQ(engine()->animationValue(), 0.9674999713897705f);
    EXPECT_TRUE(engine()->accelerometerMode());
}

TEST_F(WobbleTest, MovingTheSliderByHandStopsTheWobbleButNotTheAnimationMode)
{
    animationItem->trigger();
    tick();
    // The quarter is an integer division and has to land on a blend value of exactly 0.25.
    slider->setValue(slider->maximum() / 4); // as the user's drag would
    EXPECT_TRUE(controller->wobbleStopped());
    EXPECT_EQ(engine()->animationValue(), 0.25f);
    EXPECT_TRUE(engine()->animationMode());
    // Gives a leftover wobble timer its chance to overwrite the value set by hand.
    tick();
    EXPECT_EQ(engine()->animationValue(), 0.25f);
}
