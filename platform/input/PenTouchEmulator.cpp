// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/PenTouchEmulator.h"

#include <algorithm>

TouchSet PenTouchEmulator::fingerAt(QPointF position) const
{
    Touch t;
    t.id = kPenFinger;
    t.x = static_cast<float>(position.x());
    t.y = static_cast<float>(position.y());
    t.previousX = t.x;
    t.previousY = t.y;
    // The pen drags as the mouse does: what it drags stays under its tip.
    t.gain = mToolReach ? mToolReach->dragGain(1) : 1.0f;
    return {t};
}

bool PenTouchEmulator::press(QPointF position, double pressure, bool eraser)
{
    Q_UNUSED(pressure);
    if (mDown) {
        return true;
    }
    if (!Touch::isUsableLocation(position.x(), position.y())) {
        return false;
    }
    mDown = true;
    mEraser = eraser;
    mPen = position;
    mDrift = QPointF();
    mSink.began(fingerAt(position));
    return true;
}

bool PenTouchEmulator::move(QPointF position, double pressure)
{
    if (!mDown) {
        return false;
    }
    const double scale = std::clamp(pressure, 0.0, 1.0);
    // At full pressure the drift stays as it is (none), and the finger lands on the pen's own
    // point, exactly as the mouse's would.
    if (scale < 1.0) {
        mDrift += (position - mPen) * (scale - 1.0);
    }
    mPen = position;
    const QPointF at = finger();
    if (Touch::isUsableLocation(at.x(), at.y())) {
        mSink.moved(fingerAt(at));
    }
    return true;
}

bool PenTouchEmulator::release(QPointF position)
{
    if (!mDown) {
        return false;
    }
    mPen = position;
    mSink.ended(fingerAt(finger()));
    mDown = false;
    mEraser = false;
    mDrift = QPointF();
    return true;
}
