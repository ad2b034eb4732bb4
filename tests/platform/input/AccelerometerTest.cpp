// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/Accelerometer.h"
#include "platform/input/AccelerometerDelegate.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/QtRunLoop.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Keeps the samples in order of arrival. It does nothing on destruction itself, yet tests let it
// go out of scope while it is still the delegate, so they depend on the accelerometer forgetting
// it.
class Recorder final : public AccelerometerDelegate {
public:
    void accelerometerDidAccelerate(Accelerometer *accelerometer, const AccelerationSample &sample) override
    {
        from = accelerometer;
        samples.push_back(sample);
    }
    Accelerometer *from = nullptr;
    std::vector<AccelerationSample> samples;
};

// The accelerometer is one shared object that outlives each test, so delegate and tilt are reset
// both before and after. Other settings, such as whether sources are enabled, are not reset here
// and must be restored by the test that changes them.
class AccelerometerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time starts at 500.0 and the tests move it with advance, which makes sample counts and
        // timestamps predictable.
        loop = std::make_shared<ManualRunLoop>(500.0);
        RunLoop::setMain(loop);
        accelerometer = Accelerometer::sharedAccelerometer();
        accelerometer->setDelegate(nullptr);
        accelerometer->keyboard().layFlat();
    }
    void TearDown() override
    {
        // Clearing the delegate ends the streaming, so it is done while the manual loop is still
        // the main one.
        accelerometer->setDelegate(nullptr);
        accelerometer->keyboard().layFlat();
        RunLoop::setMain(std::make_shared<QtRunLoop>());
    }

    std::shared_ptr<ManualRunLoop> loop;
    // Points at the shared instance and is not owned, so the fixture does not delete it.
    Accelerometer *accelerometer = nullptr;
};

} // namespace

// Each arrow key tilts by 5 degrees. Six presses to the right make 30 degrees, so x is sin 30 =
// 0.5 and z is -cos 30, about -0.866.
TEST(AccelerometerKeyboardTest, TiltKeysMoveGravityLikeAPhone)
{
    AccelerometerKeyboard phone;
    AccelerationSample flat = phone.gravity(1.0);
    EXPECT_EQ(flat.x, 0.0);
    EXPECT_EQ(flat.y, 0.0);
    EXPECT_EQ(flat.z, -1.0);
    EXPECT_EQ(flat.timestamp, 1.0);

    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(phone.handleKey(Qt::Key_Right)); // right edge down, 30°
    }
    AccelerationSample right = phone.gravity(2.0);
    EXPECT_NEAR(right.x, 0.5, 1e-12);
    EXPECT_NEAR(right.z, -std::sqrt(3.0) / 2.0, 1e-12);
    EXPECT_NEAR(right.y, 0.0, 1e-12);

    // Six presses back cancel the sideways tilt, so the next readings show the forward tilt alone.
    for (int i = 0; i < 6; ++i) {
        phone.handleKey(Qt::Key_Left);
    }
    for (int i = 0; i < 3; ++i) {
        phone.handleKey(Qt::Key_Down); // top edge up, -15°
    }
    AccelerationSample back = phone.gravity(3.0);
    EXPECT_NEAR(back.x, 0.0, 1e-12);
    EXPECT_NEAR(back.y, -std::sin(15.0 * M_PI / 180.0), 1e-12);
    // Tilting only turns gravity, so the length of the vector stays 1 g.
    EXPECT_NEAR(back.x * back.x + back.y * back.y + back.z * back.z, 1.0, 1e-12);

    phone.handleKey(Qt::Key_Up);
    // Three presses down gave -15 degrees and one up adds 5, which leaves -10.
    EXPECT_DOUBLE_EQ(phone.forwardsTilt(), -10.0);
    // Space lays the phone flat again, so z is exactly -1. A key without a meaning here, such as A
    // below, is answered with false.
    EXPECT_TRUE(phone.handleKey(Qt::Key_Space));
    EXPECT_EQ(phone.gravity(0.0).z, -1.0);
    EXPECT_FALSE(phone.handleKey(Qt::Key_A));
}

// 40 presses would make 200 degrees, but the tilt stops at 90. There y is sin 90 = 1, and z is
// compared with a tolerance because the cosine of 90 degrees is not exactly zero in floating
// point.
TEST(AccelerometerKeyboardTest, TiltStopsAtUpright)
{
    AccelerometerKeyboard phone;
    for (int i = 0; i < 40; ++i) {
        phone.handleKey(Qt::Key_Up);
    }
    EXPECT_DOUBLE_EQ(phone.forwardsTilt(), 90.0);
    const AccelerationSample upright = phone.gravity(0.0);
    EXPECT_NEAR(upright.y, 1.0, 1e-12);
    EXPECT_NEAR(upright.z, 0.0, 1e-12);
}

TEST(AccelerometerKeyboardTest, ShakeIsThreeSwingsOnXThenRest)
{
    const std::vector<double> offsets = AccelerometerKeyboard::shakeOffsets();
    ASSERT_EQ(offsets.size(), 15u); // 0.25 s at 60 Hz
    for (size_t i = 0; i < 12; ++i) {
        // A swing is two samples up and two down: indices 0 and 1 give 1.5, 2 and 3 give -1.5, and
        // 4 starts over. Twelve samples hold three such swings.
        EXPECT_EQ(offsets[i], i % 4 < 2 ? 1.5 : -1.5) << i;
    }
    for (size_t i = 12; i < offsets.size(); ++i) {
        EXPECT_LT(std::fabs(offsets[i]), 0.4) << i; // quiet for the shake detector
    }

    AccelerometerKeyboard phone;
    phone.handleKey(Qt::Key_K);
    EXPECT_TRUE(phone.isShaking());
    // Each nextSample uses up one offset and adds it to gravity. The phone lies flat, so gravity
    // has no x part and x equals the offset itself. After 15 calls the shake is over and x returns
    // to 0.
    for (size_t i = 0; i < offsets.size(); ++i) {
        AccelerationSample s = phone.nextSample(static_cast<double>(i));
        EXPECT_EQ(s.x, offsets[i]);
        EXPECT_EQ(s.y, 0.0);
        EXPECT_EQ(s.z, -1.0);
        EXPECT_EQ(s.timestamp, static_cast<double>(i));
    }
    EXPECT_FALSE(phone.isShaking());
    EXPECT_EQ(phone.nextSample(99.0).x, 0.0);
}

TEST(AccelerometerSourcesTest, QtStandInsAreNotHardware)
{
    const QList<QByteArray> all{"dummy.accelerometer", "iio-sensor-proxy.accelerometer", "generic.tilt",
                                "sensorfw.accelerometer"};
    // The expected list also fixes the order: what remains stays in the order given.
    EXPECT_EQ(Accelerometer::hardwareIdentifiers(all),
              (QList<QByteArray>{"iio-sensor-proxy.accelerometer", "sensorfw.accelerometer"}));
}

TEST(AccelerometerSourcesTest, SensorReadingsBecomePhoneReadings)
{
    // Qt: lying face up reads +9.8 m/s² on z, upright +9.8 on y. The phone: -1 g on those axes.
    AccelerationSample flat = Accelerometer::fromSensorReading(0.0, 0.0, 9.80665, 12.5);
    EXPECT_EQ(flat.z, -1.0);
    EXPECT_EQ(flat.timestamp, 12.5);
    AccelerationSample upright = Accelerometer::fromSensorReading(0.0, 9.80665, 0.0, 0.0);
    EXPECT_EQ(upright.y, -1.0);
    // The sign turns on x as well: -4.903325 / 9.80665 is -0.5, which becomes +0.5 g.
    AccelerationSample rightDown = Accelerometer::fromSensorReading(-4.903325, 0.0, 0.0, 0.0);
    EXPECT_EQ(rightDown.x, 0.5);
}

TEST_F(AccelerometerTest, KeyboardStreamsTimestampedSamplesAtSixtyHertz)
{
    Recorder recorder;
    accelerometer->setDelegate(&recorder);
    EXPECT_TRUE(accelerometer->isStreaming());
    loop->advance(0.5);
    // Without a real sensor the keyboard's phone speaks.
    ASSERT_FALSE(accelerometer->isHardwareReporting());
    // Half a second at 60 samples a second.
    ASSERT_EQ(recorder.samples.size(), 30u);
    EXPECT_EQ(recorder.from, accelerometer);
    for (size_t i = 0; i < recorder.samples.size(); ++i) {
        // The first sample comes one interval after the start, not at once: index 0 is at 500 +
        // 1/60 and index 29 at 500.5.
        EXPECT_NEAR(recorder.samples[i].timestamp, 500.0 + (i + 1) / 60.0, 1e-9);
        EXPECT_EQ(recorder.samples[i].z, -1.0);
    }

    accelerometer->handleKey(Qt::Key_Right);
    loop->advance(1.0 / 60.0);
    // One press is 5 degrees, so x is sin 5, about 0.087, in the very next sample.
    EXPECT_NEAR(recorder.samples.back().x, std::sin(5.0 * M_PI / 180.0), 1e-12);

    accelerometer->setDelegate(nullptr);
    EXPECT_FALSE(accelerometer->isStreaming());
    const size_t count = recorder.samples.size();
    // A stream still running would add 60 samples in this second.
    loop->advance(1.0);
    EXPECT_EQ(recorder.samples.size(), count);
}

// A window about to show its first frame has the sensor lookup wait; the keyboard's phone
// streams meanwhile, and the lookup happens once, and only while the sources run.
TEST_F(AccelerometerTest, ADeferredSensorLookupWaitsUntilAllowedWhileTheKeyboardStreams)
{
    Recorder recorder;
    // The counter belongs to the shared instance and may already have grown in earlier tests, so
    // it is compared with its starting value.
    const int before = accelerometer->hardwareLookups();
    // Deferring comes before the delegate is set, because setting the delegate starts the stream
    // and the lookup must already be held back by then.
    accelerometer->deferHardwareLookup();
    accelerometer->setDelegate(&recorder);
    EXPECT_TRUE(accelerometer->isStreaming());
    EXPECT_EQ(accelerometer->hardwareLookups(), before) << "not looked for yet";
    loop->advance(0.1);
    EXPECT_EQ(recorder.samples.size(), 6u) << "the keyboard streams meanwhile";
    accelerometer->allowHardwareLookup();
    EXPECT_EQ(accelerometer->hardwareLookups(), before + 1);
    accelerometer->allowHardwareLookup();
    EXPECT_EQ(accelerometer->hardwareLookups(), before + 1) << "once";

    // With the sources off (a played script brings its own samples), allowing looks for nothing.
    accelerometer->setDelegate(nullptr);
    accelerometer->setSourcesEnabled(false);
    accelerometer->deferHardwareLookup();
    accelerometer->setDelegate(&recorder);
    accelerometer->allowHardwareLookup();
    EXPECT_EQ(accelerometer->hardwareLookups(), before + 1);
    // This also puts the shared instance back to its usual state, which the fixture does not do.
    accelerometer->setSourcesEnabled(true);
    EXPECT_EQ(accelerometer->hardwareLookups(), before + 2) << "the sources on again look at once";
}

TEST_F(AccelerometerTest, ShakeCommandGoesOutThroughTheStream)
{
    Recorder recorder;
    accelerometer->setDelegate(&recorder);
    accelerometer->shake();
    // 0.4 s gives about 24 samples, enough for the 15 of the shake and at least one at rest after
    // it.
    loop->advance(0.4);
    const std::vector<double> offsets = AccelerometerKeyboard::shakeOffsets();
    ASSERT_GE(recorder.samples.size(), offsets.size() + 1);
    for (size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_EQ(recorder.samples[i].x, offsets[i]);
    }
    EXPECT_EQ(recorder.samples[offsets.size()].x, 0.0); // back at rest
    const double span = recorder.samples[offsets.size() - 1].timestamp - recorder.samples[0].timestamp;
    // 15 samples span 14 intervals, 14/60 or about 0.233 s.
    EXPECT_NEAR(span, (offsets.size() - 1) / 60.0, 1e-9);
}

// The shake is dropped, not kept for later, so a delegate set afterwards does not receive an old
// shake.
TEST_F(AccelerometerTest, ShakeWithNobodyListeningIsLost)
{
    accelerometer->shake();
    EXPECT_FALSE(accelerometer->keyboard().isShaking());
    EXPECT_FALSE(accelerometer->isStreaming());
}

TEST_F(AccelerometerTest, FedSamplesReachTheDelegateUnchanged)
{
    Recorder recorder;
    accelerometer->feedSample(AccelerationSample{1, 2, 3, 4}); // no delegate: dropped
    accelerometer->setDelegate(&recorder);
    // A fed sample arrives during the call itself. The loop is not advanced, so the keyboard adds
    // nothing and the count of 1 also shows that the earlier sample was not stored.
    accelerometer->feedSample(AccelerationSample{0.25, -0.5, 0.75, 7.125});
    ASSERT_EQ(recorder.samples.size(), 1u);
    EXPECT_EQ(recorder.samples[0].x, 0.25);
    EXPECT_EQ(recorder.samples[0].y, -0.5);
    EXPECT_EQ(recorder.samples[0].z, 0.75);
    EXPECT_EQ(recorder.samples[0].timestamp, 7.125);
}

TEST_F(AccelerometerTest, ADelegateThatGoesAwayIsForgotten)
{
    {
        // The recorder dies at the end of this block while still set. If the accelerometer kept
        // the pointer, the advance below would call a destroyed object.
        Recorder recorder;
        accelerometer->setDelegate(&recorder);
        EXPECT_EQ(accelerometer->delegate(), &recorder);
    }
    EXPECT_EQ(accelerometer->delegate(), nullptr);
    EXPECT_FALSE(accelerometer->isStreaming());
    loop->advance(0.1); // nothing to deliver to
}

TEST_F(AccelerometerTest, AnotherDelegateStaysWhenAStrangerGoesAway)
{
    Recorder kept;
    accelerometer->setDelegate(&kept);
    { Recorder stranger; }
    // The destroyed recorder was never the delegate, so its going away must not clear the one that
    // is set.
    EXPECT_EQ(accelerometer->delegate(), &kept);
}

TEST_F(AccelerometerTest, WindowKeysTiltAndShake)
{
    Recorder recorder;
    accelerometer->setDelegate(&recorder);
    QWindow window;
    window.resize(100, 100);
    accelerometer->installKeyboard(&window);
    // If the second call installed the keyboard again, one key press would count twice and the
    // tilt below would be 10 instead of 5.
    accelerometer->installKeyboard(&window); // once is enough
    window.show();
    window.requestActivate();
    // The key events are meant for an active window, so the test stops here if the window does not
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(accelerometer->keyboard().forwardsTilt(), 5.0);
    QTest::keyClick(&window, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(accelerometer->keyboard().sidewaysTilt(), -5.0);
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_DOUBLE_EQ(accelerometer->keyboard().forwardsTilt(), 0.0);
    QTest::keyClick(&window, Qt::Key_K);
    EXPECT_TRUE(accelerometer->keyboard().isShaking());
}
