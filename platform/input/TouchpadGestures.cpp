// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/TouchpadGestures.h"

#include "platform/input/MouseTouchEmulator.h"

#include <QInputDevice>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <cmath>

namespace {
// Native rotation values are in degrees, while turnBy() takes radians.
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
}

bool TouchpadGestures::isTouchpadScroll(const QWheelEvent *event)
{
    const QPointingDevice *device = event->pointingDevice();
    if (device && device->type() == QInputDevice::DeviceType::TouchPad) {
        return true;
    }
    // A mouse's wheel turns by notches; only touchpads (and their like) give pixel deltas.
    return !event->pixelDelta().isNull();
}

// Both the direct path and a completed switch in handle() come through here; recording the kind
// makes later rotation build up instead of turning the fingers at once.
void TouchpadGestures::pinch(double factor, QPointF position)
{
    mFingers->zoomBy(factor, position);
    mKind = Kind::Pinch;
}

void TouchpadGestures::twist(double degrees, QPointF position)
{
    mFingers->turnBy(degrees * kRadiansPerDegree, position);
    mKind = Kind::Twist;
}

bool TouchpadGestures::handle(const QNativeGestureEvent *event, QPointF position)
{
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        // With no kind chosen, the first zoom or rotation acts without a threshold; clearing the
        // pending values keeps a half-built switch out of the next gesture.
        mKind = Kind::None;
        mPendingScale = 1.0;
        mPendingDegrees = 0.0;
        return true;
    case Qt::EndNativeGesture:
        mFingers->finish();
        mKind = Kind::None;
        return true;
    case Qt::ZoomNativeGesture: {
        // Qt gives the change of scale since the last event.
        const double factor = 1.0 + event->value();
        // Written as a negation so that NaN is refused too; a factor of zero or less has no usable
        // logarithm below.
        if (!(factor > 0.0)) {
            return true;
        }
        if (mKind != Kind::Twist) {
            pinch(factor, position);
            return true;
        }
        mPendingScale *= factor;
        // The logarithm treats spreading and closing alike: 1.05 and 1/1.05 both switch. Three
        // steps of 1.02 give 1.061, and that whole product is applied, so the build-up isn't lost.
        if (std::abs(std::log(mPendingScale)) >= std::log(kSwitchScale)) {
            pinch(mPendingScale, position);
            mPendingScale = 1.0;
        }
        return true;
    }
    case Qt::RotateNativeGesture: {
        const double degrees = event->value();
        if (mKind != Kind::Pinch) {
            twist(degrees, position);
            return true;
        }
        // The sum is signed, so jitter of +2 and -2 cancels, while 2 and then 1.5 switch with a
        // twist of 3.5 degrees.
        mPendingDegrees += degrees;
        if (std::abs(mPendingDegrees) >= kSwitchDegrees) {
            twist(mPendingDegrees, position);
            mPendingDegrees = 0.0;
        }
        return true;
    }
    default:
        return false;
    }
}
