// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

class MouseTouchEmulator;
class QNativeGestureEvent;
class QWheelEvent;

// A touchpad's pinch and twist, as the wheel's fingers: a pinch spreads or closes the two
// fingers around the pointer (a pinch to 1.3 times is one wheel notch), a twist turns the three
// (a twist of 0.17 radians is one Shift + wheel notch, clockwise for a clockwise twist). The
// fingers are the mouse emulator's, so a gesture melts, is recorded and undone exactly as the
// wheel is. Within one gesture the pinch and the twist take turns: the kind not being done
// builds up until it is clearly meant (kSwitchScale, kSwitchDegrees), then the fingers change.
class TouchpadGestures {
public:
    explicit TouchpadGestures(MouseTouchEmulator *fingers) : mFingers(fingers) {}

    // `position` is in the emulator's points. True when the event was taken.
    bool handle(const QNativeGestureEvent *event, QPointF position);

    // A scroll on a touchpad comes as wheel events; it is not the mouse's wheel and melts nothing.
    static bool isTouchpadScroll(const QWheelEvent *event);

    static constexpr double kSwitchScale = 1.05;
    static constexpr double kSwitchDegrees = 3.0;

private:
    enum class Kind { None, Pinch, Twist };
    void pinch(double factor, QPointF position);
    void twist(double degrees, QPointF position);

    MouseTouchEmulator *mFingers;
    Kind mKind = Kind::None;
    double mPendingScale = 1.0;
    double mPendingDegrees = 0.0;
};
