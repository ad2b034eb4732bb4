// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"

#include "platform/input/Accelerometer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/Vibration.h"

#include <QAbstractButton>
#include <QMessageBox>


namespace {

// Feeds acceleration samples with chosen timestamps to the shared accelerometer and checks what
// the controller makes of them. A low-pass filter turns them into the engine's orientation, and a
// detector counts swings of x as shakes; the third shake sets the count back to 0, vibrates and
// opens the undo question. Wave mode leaves the filter running but suspends the detector. The
// sample helpers share one clock, so a test can go on from the last timestamp or jump to another.
class ShakeToUndoTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
        // Samples below go in one by one, through the shared accelerometer, as a sensor hands them.
        accelerometer = Accelerometer::sharedAccelerometer();
        // The tests read their results from this controller, so it has to be the one that receives
        // the samples.
        ASSERT_EQ(accelerometer->delegate(), controller.get());
    }

    void sample(double x, double y, double z)
    {
        // Samples are 10 ms apart, the first one at 2000.01.
        time += 0.01;
        accelerometer->feedSample(AccelerationSample{x, y, z, time});
    }
    void sampleAt(double timestamp, double x, double y, double z)
    {
        // Moves the shared clock as well, so a later sample() goes on from this timestamp.
        time = timestamp;
        accelerometer->feedSample(AccelerationSample{x, y, z, time});
    }
    // One swing of x above and one below the threshold.
    void shakeX(double amplitude = 0.5)
    {
        sample(amplitude, 0.0, 0.0);
        sample(-amplitude, 0.0, 0.0);
    }
    // Finds an alert under the controller whether it is visible or not, and gives null when there
    // is none.
    AlertView *dialog() const { return controller->findChild<AlertView *>(); }

    Accelerometer *accelerometer = nullptr;
    double time = 2000.0;
};

} // namespace

TEST_F(ShakeToUndoTest, GravityFilterMatchesTheWeightToTheBit)
{
    // New value = old · 0.8999999985098839 + sample · 0.10000000149011612, in double, rounded.
    engine()->setOrientation(Vertex{0.0f, 0.0f, 0.0f, 0.0f});
    struct Step {
        double x, y;
        float expectX, expectY;
    };
    // Each row goes on from the result of the row before, starting at 0. For x, roughly: 0 · 0.9 +
    // 1.0 · 0.1 = 0.1, then 0.09 + 0.1 = 0.19, then 0.171 + 0.03 = 0.201, then 0.1809 - 0.2 =
    // -0.0191.
    const Step steps[] = {
        {1.0, -0.5, 0.10000000149011612f, -0.05000000074505806f},
        {1.0, -0.5, 0.1899999976158142f, -0.0949999988079071f},
        {0.3, 0.7, 0.20100000500679016f, -0.01549999788403511f}, // a float weight gives ...99010562897
        {-2.0, 0.1, -0.019099999219179153f, -0.0039499979466199875f}, // a plain 0.9 gives ...95493888855
    };
    for (const Step &step : steps) {
        sample(step.x, step.y, -1.0);
        const Vertex o = engine()->orientation();
        // EXPECT_EQ compares the floats exactly. EXPECT_FLOAT_EQ allows a few units in the last
        // place and could let a slightly different weight pass.
        EXPECT_EQ(o.x, step.expectX);
        EXPECT_EQ(o.y, step.expectY);
    }
}

TEST_F(ShakeToUndoTest, GravityFilterRunsInWaveMode)
{
    engine()->setOrientation(Vertex{0.0f, 0.0f, 0.0f, 0.0f});
    controller->setAccelerometerModus(true);
    sample(1.0, 1.0, 0.0);
    EXPECT_EQ(engine()->orientation().x, 0.10000000149011612f);
    EXPECT_EQ(engine()->orientation().y, 0.10000000149011612f);
}

TEST_F(ShakeToUndoTest, ThreeShakesVibrateAndAskToUndo)
{
    // The counter runs on over the whole process, so only its growth is compared.
    const int vibrations = Vibration::count();
    shakeX();
    EXPECT_EQ(controller->shakes(), 1);
    shakeX();
    EXPECT_EQ(controller->shakes(), 2);
    EXPECT_FALSE(controller->undoDialogShown());
    shakeX();
    EXPECT_EQ(controller->shakes(), 0);
    ASSERT_TRUE(controller->undoDialogShown());
    EXPECT_EQ(Vibration::count(), vibrations + 1);

    AlertView *alert = dialog();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->title().isEmpty());
    EXPECT_EQ(alert->message(), LocalizedStrings::text(QStringLiteral("UndoQuestion")));
    EXPECT_EQ(alert->buttonTitles(),
              (QStringList{LocalizedStrings::text(QStringLiteral("No")), LocalizedStrings::text(QStringLiteral("Yes"))}));
    EXPECT_NE(alert->message(), QStringLiteral("UndoQuestion")); // the table has a text for it
    EXPECT_EQ(alert->messageBox()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->delegate(), static_cast<AlertViewDelegate *>(controller.get()));
}

TEST_F(ShakeToUndoTest, TheKeyboardShakeOpensTheDialogAtEveryTilt)
{
    struct Tilt {
        double sideways, forwards;
    };
    const Tilt tilts[] = {{0, 0}, {30, 0}, {-45, 0}, {-60, 30}, {0, 90}, {-90, 0}, {45, -45}};
    for (const Tilt &tilt : tilts) {
        SCOPED_TRACE(testing::Message() << tilt.sideways << "°, " << tilt.forwards << "°");
        AccelerometerKeyboard &phone = accelerometer->keyboard();
        // Every case starts from flat, so its angles are not added to those of the case before.
        phone.layFlat();
        phone.tiltBy(tilt.sideways, tilt.forwards);
        advance(0.5); // the phone rests a while
        EXPECT_FALSE(controller->undoDialogShown());
        accelerometer->handleKey(Qt::Key_K);
        advance(0.3);
        ASSERT_TRUE(controller->undoDialogShown());
        // The question has to be closed before the next tilt, because each round begins by
        // checking that none is open.
        dialog()->dismissWithClickedButtonIndex(0);
        EXPECT_FALSE(controller->undoDialogShown());
    }
    accelerometer->keyboard().layFlat();
}

TEST_F(ShakeToUndoTest, AGapWithoutExaminedSamplesCountsAsQuiet)
{
    sampleAt(4000.0, 0.5, 0.0, 0.0);
    sampleAt(4000.01, -0.5, 0.0, 0.0);
    ASSERT_EQ(controller->shakes(), 1);
    controller->setAccelerometerModus(true);
    // These samples run from 4000.02 to 4003.01. The detector is suspended meanwhile, so the count
    // of 1 stays as it is.
    for (int i = 1; i <= 300; ++i) {
        sampleAt(4000.01 + i * 0.01, 0.0, 0.0, 0.0); // only the gravity filter sees these
    }
    EXPECT_EQ(controller->shakes(), 1);
    controller->setAccelerometerModus(false);
    // The last examined sample was at 4000.01 and this one is at 4003.02. The detector measures
    // the quiet between those two, not from the sample before this one, and drops the count.
    sampleAt(time + 0.01, 0.0, 0.0, 0.0); // the whole 3 s gap is quiet time
    EXPECT_EQ(controller->shakes(), 0);
}

TEST_F(ShakeToUndoTest, WaveModeSuspendsTheDetector)
{
    controller->setAccelerometerModus(true);
    // Four swings are one more than the detector needs outside wave mode, and none of them may be
    // counted or kept for later.
    for (int i = 0; i < 4; ++i) {
        shakeX();
    }
    EXPECT_EQ(controller->shakes(), 0);
    EXPECT_FALSE(controller->undoDialogShown());
    controller->setAccelerometerModus(false);
    for (int i = 0; i < 3; ++i) {
        shakeX();
    }
    EXPECT_TRUE(controller->undoDialogShown());
}

TEST_F(ShakeToUndoTest, AThirdShakeWhileTheDialogIsUpOnlyResetsTheCount)
{
    for (int i = 0; i < 3; ++i) {
        shakeX();
    }
    AlertView *first = dialog();
    ASSERT_NE(first, nullptr);
    const int vibrations = Vibration::count();
    for (int i = 0; i < 3; ++i) {
        shakeX();
    }
    EXPECT_EQ(controller->shakes(), 0);
    EXPECT_EQ(Vibration::count(), vibrations);
    EXPECT_EQ(dialog(), first);
    // findChild() gives one match only, so the number of children is what rules out a second alert
    // beside the first.
    EXPECT_EQ(controller->findChildren<AlertView *>().size(), 1);
}
