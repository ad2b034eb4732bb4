// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"

#include "platform/input/MouseTouchEmulator.h"

#include <QApplication>
#include <QPointingDevice>
#include <QWheelEvent>
#include <qpa/qwindowsysteminterface.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Qt keeps a registered device for the process's life; one for all tests, as the touch view's tests do.
const QPointingDevice *touchpadDevice()
{
    // The static is filled on the first call, which comes from SetUp after the launch, and later
    // calls return the same pointer, so the tests register no second device.
    static const QPointingDevice *device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
    return device;
}

// A touchpad's gestures as the window system hands them to Qt, against the mouse's equivalent
// on the real screen: the melt and the history must come out the same.
class TouchpadGesturesTest : public ControllerFixture {
protected:
    // The picture gets the focus after the launch, since there is no view before it.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
        view()->setFocus();
        touchpad = touchpadDevice();
    }

    // Enters at Qt's platform interface, so the gesture takes Qt's own route to the view. The
    // value is a relative change of scale for a zoom and degrees for a rotation; begin and end
    // carry 0. Handled events may be queued, so they are processed before returning.
    void gesture(Qt::NativeGestureType type, double value = 0.0)
    {
        QWindow *window = controller->window()->windowHandle();
        // The interface wants window coordinates, while centre is in the view's; the global
        // position is derived from the same point so that the two agree.
        const QPointF local = view()->mapTo(controller->window(), centre);
        QWindowSystemInterface::handleGestureEventWithRealValue(window, 0, touchpad, type, value, local,
                                                                window->mapToGlobal(local));
        QCoreApplication::processEvents();
    }
    // One notch is an angle delta of 120, so wheel(-1) sends -120. With no pixel delta, no scroll
    // phase and no touchpad device, this is what a plain notched mouse wheel sends.
    void wheel(int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent event(centre, view()->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &event);
        QCoreApplication::processEvents();
    }
    // A wheel has no end event, so its gesture is over only after an idle span; the extra 100 ms
    // keep the wait clear of that limit.
    void liftWheel() { QTest::qWait(MouseTouchEmulator::kWheelIdleMs + 100); }

    // Compares exactly, without tolerance: one coordinate off its starting place is enough.
    bool moved() const
    {
        const Goopix &melt = *engine();
        for (int k = 0; k < melt.columns() * melt.rows(); ++k) {
            if (melt.vertices()[k].x != melt.vertices()[k].origX || melt.vertices()[k].y != melt.vertices()[k].origY) {
                return true;
            }
        }
        return false;
    }

    // The twist, in degrees as Qt gives it, that the emulator turns by exactly one wheel notch.
    static double notchDegrees()
    {
        // Converting to degrees and back can miss kWheelTurn by a last bit, so this is only the
        // first guess. The loops step through neighbouring doubles, up while the product is too
        // small, then down while it is too large.
        double degrees = MouseTouchEmulator::kWheelTurn * 180.0 / M_PI;
        while (degrees * (M_PI / 180.0) < MouseTouchEmulator::kWheelTurn) {
            degrees = std::nextafter(degrees, 1e9);
        }
        while (degrees * (M_PI / 180.0) > MouseTouchEmulator::kWheelTurn) {
            degrees = std::nextafter(degrees, -1e9);
        }
        // The search could step over the value without hitting it, and the bitwise comparisons of
        // the grids would then fail for no visible reason.
        EXPECT_EQ(degrees * (M_PI / 180.0), MouseTouchEmulator::kWheelTurn);
        return degrees;
    }

    // In the view's own coordinates; gesture() and wheel() map it further as they need.
    QPointF centre{150.0, 210.0};
    const QPointingDevice *touchpad = nullptr;
};

} // namespace

// Each case melts one fresh picture with the mouse and another with the touchpad, then compares
// the grids and the names of the undo steps.
TEST_F(TouchpadGesturesTest, PinchAndTwistMeltAsTheWheelDoes)
{
    // A zoom gesture carries the factor less one. Were kWheelZoom 1.1, a notch up would be 0.1 and
    // a notch down 1 / 1.1 - 1, about -0.091 and not -0.1.
    const double notchUp = std::pow(MouseTouchEmulator::kWheelZoom, 1) - 1.0;
    const double notchDown = std::pow(MouseTouchEmulator::kWheelZoom, -1) - 1.0;
    const double turn = notchDegrees();
    struct Case {
        const char *name;
        std::function<void()> mouse;
        std::function<void()> touchpad;
    };
    const Case cases[] = {
        {"pinch out", [&] { wheel(1); }, [&] { gesture(Qt::ZoomNativeGesture, notchUp); }},
        {"pinch in", [&] { wheel(-1); }, [&] { gesture(Qt::ZoomNativeGesture, notchDown); }},
        {"pinch out by steps", [&] { wheel(1); wheel(1); },
         [&] { gesture(Qt::ZoomNativeGesture, notchUp); gesture(Qt::ZoomNativeGesture, notchUp); }},
        {"twist", [&] { wheel(1, Qt::ShiftModifier); }, [&] { gesture(Qt::RotateNativeGesture, turn); }},
        {"twist back", [&] { wheel(-1, Qt::ShiftModifier); }, [&] { gesture(Qt::RotateNativeGesture, -turn); }},
        {"pinch and twist together", [&] { wheel(1); wheel(1, Qt::ShiftModifier); },
         [&] { gesture(Qt::ZoomNativeGesture, notchUp); gesture(Qt::RotateNativeGesture, turn); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshPicture();
        c.mouse();
        // The wheel's gesture must be over before its undo step is read.
        liftWheel();
        const std::vector<float> byMouse = grid();
        const QString mouseStep = controller->undoText();
        // Two untouched grids would compare equal too, so the mouse must really have melted
        // something.
        ASSERT_TRUE(moved());

        freshPicture();
        // Begin and end bracket the touchpad's events, so this side is read without the idle wait.
        gesture(Qt::BeginNativeGesture);
        c.touchpad();
        gesture(Qt::EndNativeGesture);
        EXPECT_TRUE(byMouse == grid()) << "the touchpad's melt differs from the wheel's";
        EXPECT_EQ(controller->undoText().toStdString(), mouseStep.toStdString());
    }
}

// The twists of 0.5 and -0.4 degrees leave 0.1 in sum; the grid must equal that of a single wheel
// notch with no turn at all.
TEST_F(TouchpadGesturesTest, ATwistBelowTheThresholdDoesNotInterruptAPinch)
{
    const double notchUp = std::pow(MouseTouchEmulator::kWheelZoom, 1) - 1.0;
    freshPicture();
    wheel(1);
    liftWheel();
    const std::vector<float> byMouse = grid();

    freshPicture();
    gesture(Qt::BeginNativeGesture);
    gesture(Qt::ZoomNativeGesture, notchUp);
    gesture(Qt::RotateNativeGesture, 0.5); // the hand's wobble while pinching
    gesture(Qt::RotateNativeGesture, -0.4);
    gesture(Qt::EndNativeGesture);
    EXPECT_TRUE(byMouse == grid());
}

// Both scrolls carry the angle delta of 120 that wheel(1) has, so the device, the pixel delta and
// the scroll phase are all that can tell them apart.
TEST_F(TouchpadGesturesTest, ATouchpadScrollMeltsNothingAndTheMouseWheelStill)
{
    freshPicture();
    const std::vector<float> before = grid();
    const QString step = controller->undoText();
    // Two fingers scrolling on a touchpad: from the touchpad device, or with pixel deltas.
    QWheelEvent fromTouchpad(centre, view()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::ScrollUpdate, false, Qt::MouseEventNotSynthesized, touchpad);
    QApplication::sendEvent(view(), &fromTouchpad);
    QWheelEvent withPixels(centre, view()->mapToGlobal(centre), QPoint(0, 24), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::ScrollUpdate, false);
    QApplication::sendEvent(view(), &withPixels);
    QCoreApplication::processEvents();
    // A melt started by mistake might record its step only after the idle span, so the history is
    // read after it.
    liftWheel();
    EXPECT_TRUE(before == grid());
    EXPECT_EQ(controller->undoText().toStdString(), step.toStdString()) << "no step was recorded";

    wheel(1);
    EXPECT_TRUE(moved()) << "a mouse's wheel keeps its meaning";
}
