// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"

#include "platform/input/Accelerometer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Vibration.h"

#include <QAction>
#include <QSlider>
#include <QToolBar>

namespace {

// Follows the undo dialog from three shakes, through its answer, to the glide that restores the
// picture, and also covers the double tap that hides the bars. Helpers feed touches to the view
// and samples to the accelerometer, and the tests read the outcome from the controller, the engine
// and the widgets. A confirmed undo lowers the engine's animation value once per tick() until it
// is nearly 0, then resets the grid and puts the value back to 1. Tests that need only the restore
// call acceptedUndo() directly and skip the dialog.
class UndoDialogTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
        undoItem = controller->findChild<QAction *>(QStringLiteral("undoButton"));
        slider = controller->findChild<QSlider *>(QStringLiteral("animationSlider"));
        bottomBar = controller->findChild<QToolBar *>(QStringLiteral("downBar"));
        ASSERT_TRUE(undoItem && slider && bottomBar);
    }

    void tap(float x = 160, float y = 230)
    {
        view()->sendTouchesBegan({Touch{1, x, y, x, y}});
        view()->sendTouchesEnded({Touch{1, x, y, x, y}});
    }
    // Each shake is a swing from +0.6 to -0.6 on the first axis, with samples 0.01 s apart. The
    // timestamps come from shakeTime, not from advance(), and keep rising across calls, so a
    // second round in the same test never goes back in time.
    void threeShakes()
    {
        for (int i = 0; i < 3; ++i) {
            shakeTime += 0.01;
            Accelerometer::sharedAccelerometer()->feedSample(AccelerationSample{0.6, 0, 0, shakeTime});
            shakeTime += 0.01;
            Accelerometer::sharedAccelerometer()->feedSample(AccelerationSample{-0.6, 0, 0, shakeTime});
        }
    }
    AlertView *dialog() const { return controller->findChild<AlertView *>(); }
    // Drags the picture so that the melted and the rest grid differ.
    void melt()
    {
        view()->sendTouchesBegan({Touch{1, 160, 230, 160, 230}});
        view()->sendTouchesMoved({Touch{1, 200, 200, 160, 230}});
        view()->sendTouchesEnded({Touch{1, 200, 200, 200, 200}});
        // A fatal assertion in a helper returns from the helper only; the calling test carries on.
        ASSERT_GT(displacedVertices(), 0);
    }
    int displacedVertices() const
    {
        int count = 0;
        const Vertex *v = engine()->vertices();
        for (int k = 0; k < engine()->columns() * engine()->rows(); ++k) {
            // The comparison is exact, so a vertex counts until it is back at precisely its
            // original position; the bool adds 0 or 1.
            count += v[k].x != v[k].origX || v[k].y != v[k].origY;
        }
        return count;
    }
    // One step of the restore lasts 0.04 s.
    void tick() { advance(0.04); }

    QAction *undoItem = nullptr;
    QSlider *slider = nullptr;
    QToolBar *bottomBar = nullptr;
    double shakeTime = 5000.0;
};

} // namespace

TEST_F(UndoDialogTest, DoubleTapsToggleTheBars)
{
    tap();
    EXPECT_FALSE(controller->areBarsHidden());

    // Taps 0.15 s apart make a pair, and the 0.25 s used further down is too long. The 1.0 s
    // pauses keep one pair from joining the next.
    advance(0.15);
    tap();
    EXPECT_TRUE(controller->areBarsHidden());
    EXPECT_TRUE(bottomBar->isHidden());
    EXPECT_EQ(slider->geometry().y(), 10);

    advance(1.0);
    tap();
    EXPECT_TRUE(controller->areBarsHidden());
    advance(0.15);
    tap();
    EXPECT_FALSE(controller->areBarsHidden());
    EXPECT_FALSE(bottomBar->isHidden());
    EXPECT_EQ(slider->geometry().y(), 50);

    advance(1.0);
    tap();
    advance(0.25);
    tap();
    EXPECT_FALSE(controller->areBarsHidden());

    // Three taps 0.15 s apart: hidden by the second, shown again by the third.
    advance(1.0);
    tap();
    advance(0.15);
    tap();
    EXPECT_TRUE(controller->areBarsHidden());
    advance(0.15);
    tap();
    EXPECT_FALSE(controller->areBarsHidden());
}

TEST_F(UndoDialogTest, ADragIsNoTap)
{
    tap();
    advance(0.1);
    // This touch comes soon enough after the tap to make a pair, but it ends 20 units from where
    // it began, so it must not count.
    view()->sendTouchesBegan({Touch{1, 100, 100, 100, 100}});
    view()->sendTouchesEnded({Touch{1, 120, 100, 100, 100}});
    EXPECT_FALSE(controller->areBarsHidden());
}

TEST_F(UndoDialogTest, TheDialogTakesOverTheTouchesInProgress)
{
    view()->sendTouchesBegan({Touch{1, 160, 230, 160, 230}});
    ASSERT_EQ(engine()->numTouches(), 1);
    // The vibration count is read through a static call, so the test compares against a starting
    // value rather than an absolute number.
    const int vibrations = Vibration::count();
    controller->presentUndoDialog();
    EXPECT_EQ(engine()->numTouches(), 0);
    EXPECT_EQ(engine()->meltingTool(), nullptr);
    EXPECT_EQ(Vibration::count(), vibrations + 1);
    controller->presentUndoDialog(); // already up: nothing
    EXPECT_EQ(Vibration::count(), vibrations + 1);
}

TEST_F(UndoDialogTest, NoClosesTheDialogAndChangesNothing)
{
    melt();
    const int displaced = displacedVertices();
    threeShakes();
    ASSERT_TRUE(controller->undoDialogShown());
    const int timers = loop->pendingTimers();
    // Index 0 is the "No" answer. The dialog must be gone from the controller's children as soon
    // as this returns, because dialog() is checked without advancing time.
    dialog()->dismissWithClickedButtonIndex(0);
    EXPECT_FALSE(controller->undoDialogShown());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(controller->restoreRunning());
    EXPECT_EQ(loop->pendingTimers(), timers);
    advance(1.0);
    EXPECT_EQ(displacedVertices(), displaced);
    EXPECT_EQ(engine()->animationValue(), 1.0f);

    // The next three shakes ask again.
    const int vibrations = Vibration::count();
    threeShakes();
    EXPECT_TRUE(controller->undoDialogShown());
    EXPECT_EQ(Vibration::count(), vibrations + 1);
}

TEST_F(UndoDialogTest, YesGlidesBackAndResetsAtTheEighteenthTick)
{
    melt();
    // Turned on beforehand so that the later check on undo() proves the reset switches it off.
    engine()->setUndo(true);
    threeShakes();
    dialog()->dismissWithClickedButtonIndex(1);
    EXPECT_FALSE(controller->undoDialogShown());
    ASSERT_TRUE(controller->restoreRunning());
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));
    EXPECT_TRUE(slider->isHidden());

    // Each step takes 0.04 * (2 - value) off the value, so the steps grow: 1 goes to 0.96, then
    // 0.96 - 0.04 * 1.04 gives 0.9184. After 17 steps the value is about 0.052 and the next step
    // would pass below 0, so the eighteenth tick resets instead.
    const float glide[] = {0.9599999785423279f, 0.91839998960495f,  0.8751360177993774f, 0.8301414847373962f,
                           0.7833471298217773f, 0.7346810102462769f, 0.6840682625770569f, 0.631430983543396f,
                           0.5766882300376892f, 0.5197557806968689f, 0.46054601669311523f, 0.3989678621292114f,
                           0.334926575422287f,  0.2683236300945282f, 0.19905658066272736f, 0.12701883912086487f,
                           0.05209959298372269f};
    for (size_t i = 0; i < std::size(glide); ++i) {
        tick();
        EXPECT_EQ(engine()->animationValue(), glide[i]) << "tick " << i + 1;
        EXPECT_GT(displacedVertices(), 0);
        EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));
    }
    ASSERT_TRUE(controller->restoreRunning());
    tick(); // 0.72 s after the confirmation
    EXPECT_FALSE(controller->restoreRunning());
    EXPECT_EQ(displacedVertices(), 0);
    EXPECT_EQ(engine()->animationValue(), 1.0f);
    EXPECT_FALSE(engine()->animationMode());
    EXPECT_FALSE(engine()->undo());
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));
    // Five tick lengths later the timer count is unchanged, so the finished restore has not
    // scheduled another step.
    const int timers = loop->pendingTimers();
    advance(0.2);
    EXPECT_EQ(loop->pendingTimers(), timers);
    EXPECT_EQ(engine()->animationValue(), 1.0f);
}

TEST_F(UndoDialogTest, YesDuringTheWobbleGlidesOnFromItsPosition)
{
    controller->animationButtonPressed();
    for (int i = 0; i < 10; ++i) {
        tick();
    }
    const float position = engine()->animationValue();
    ASSERT_EQ(position, 0.7074997425079346f);
    threeShakes();
    dialog()->dismissWithClickedButtonIndex(1);
    EXPECT_TRUE(controller->wobbleStopped());
    tick();
    // The wobble's last tick cancelled itself; the glide took one step from its position.
    const float t = (1.0f - position) + 1.0f;
    EXPECT_EQ(engine()->animationValue(), static_cast<float>(position + t * -0.04));
    EXPECT_TRUE(engine()->animationMode()); // until the reset
    // The bound of 30 ticks keeps a restore that never ends from hanging the test.
    for (int i = 0; i < 30 && controller->restoreRunning(); ++i) {
        tick();
    }
    EXPECT_FALSE(controller->restoreRunning());
    EXPECT_FALSE(engine()->animationMode());
    EXPECT_EQ(engine()->animationValue(), 1.0f);
}

TEST_F(UndoDialogTest, ARestoreNearTheUnmeltedEndResetsAtItsFirstTick)
{
    struct Case {
        float start;
        bool resetsAtOnce;
    };
    // One step turns a start v into 1.04 * v - 0.08, and the cases bracket a limit of 0.01 for
    // that result. 0.0865 gives 0.00996 and resets at once; 0.0866 gives 0.01006 and needs another
    // tick.
    const Case cases[] = {{0.0865f, true}, {0.08f, true}, {0.0866f, false}, {0.09f, false}};
    for (const Case &c : cases) {
        engine()->setAnimationValue(c.start);
        controller->acceptedUndo(true);
        tick();
        EXPECT_EQ(controller->restoreRunning(), !c.resetsAtOnce) << c.start;
        // The restore must finish before the next case, since a confirmation during a running one
        // is ignored.
        for (int i = 0; i < 5 && controller->restoreRunning(); ++i) {
            tick();
        }
        ASSERT_FALSE(controller->restoreRunning());
    }
}

TEST_F(UndoDialogTest, ASecondConfirmationDuringARestoreIsIgnored)
{
    controller->acceptedUndo(true);
    // If this started a second glide, one tick would take two steps and miss 0.96. The later call
    // with false must not stop the running glide either.
    controller->acceptedUndo(true);
    tick();
    EXPECT_EQ(engine()->animationValue(), 0.9599999785423279f);
    controller->acceptedUndo(false);
    tick();
    EXPECT_EQ(engine()->animationValue(), 0.91839998960495f);
}

TEST_F(UndoDialogTest, TheUndoBrushStillSwitchesDuringARestoreAndTheResetTurnsItOff)
{
    controller->acceptedUndo(true);
    tick();
    undoItem->trigger();
    EXPECT_TRUE(engine()->undo());
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_b.png"));
    // With the tick above this makes 21, beyond the 18 that a restore from 1 takes.
    for (int i = 0; i < 20; ++i) {
        tick();
    }
    EXPECT_FALSE(engine()->undo());
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));
}

TEST_F(UndoDialogTest, AnyButtonButTheFirstCountsAsYes)
{
    threeShakes();
    AlertView *alert = dialog();
    ASSERT_NE(alert, nullptr);
    // Calls the handler directly with an index far beyond the dialog's "Yes", to show that only 0
    // means no.
    controller->alertViewDidDismissWithButtonIndex(alert, 7);
    EXPECT_TRUE(controller->restoreRunning());
    EXPECT_FALSE(controller->undoDialogShown());
}

TEST_F(UndoDialogTest, OtherAlertsAreLeftAlone)
{
    threeShakes();
    AlertView stranger(QString(), QStringLiteral("?"), controller.get(), QStringLiteral("OK"), {}, controller.get());
    // Index 1 would confirm on the controller's own dialog, so the result depends on which alert
    // is passed, not just on the index.
    controller->alertViewDidDismissWithButtonIndex(&stranger, 1);
    EXPECT_TRUE(controller->undoDialogShown());
    EXPECT_FALSE(controller->restoreRunning());
}
