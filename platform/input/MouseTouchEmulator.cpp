// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/MouseTouchEmulator.h"

#include "platform/input/TouchpadGestures.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Turns right, middle and Ctrl-left drags and wheel notches into touches of two or three fingers
// around an anchor. press(), move() and release() drive a drag, while wheel(), zoomBy() and
// turnBy() share wheelMode(), which lands the fingers, and wheelMoved(), which moves them and
// restarts the idle timer that lifts them. fingersFor() derives the set from mMode, mAnchor and
// the wheel state, so the mode is cleared after the end is sent. A running drag holds off wheel
// gestures, and a press during a wheel gesture is taken without effect.
constexpr int kFirstFinger = -10; // ids of emulated fingers never meet real touch ids
}

MouseTouchEmulator::MouseTouchEmulator(Sink sink, QObject *parent)
    : QObject(parent), mSink(std::move(sink)), mWheelIdle(new QTimer(this))
{
    // A wheel has no release event, so a pause after the last notch ends its gesture.
    mWheelIdle->setSingleShot(true);
    mWheelIdle->setInterval(kWheelIdleMs);
    connect(mWheelIdle, &QTimer::timeout, this, &MouseTouchEmulator::finish);
}

namespace {

constexpr int kWheelNotchLimit = 5; // 1.3^5 ≈ 3.7, the last step below the engine's limit of 4

} // namespace

float MouseTouchEmulator::oneFingerReach() const { return mToolReach ? mToolReach->oneFingerReach() : 0.0f; }

float MouseTouchEmulator::twoFingerReach(float halfSpread) const
{
    // The spreads here are measured from the anchor to one finger; mToolReach takes the full
    // distance between the two.
    return mToolReach ? mToolReach->twoFingerReach(halfSpread * 2.0f) : 0.0f;
}

float MouseTouchEmulator::threeFingerReach() const { return mToolReach ? mToolReach->threeFingerReach(kTurnRadius) : 0.0f; }

// Half the finger distance that mToolReach gives for a scale, counted from the reach at landing.
// At least 1, so the fingers stay apart; without mToolReach it is the landing spread whatever the
// scale.
double MouseTouchEmulator::wheelHalfSpread(double scale) const
{
    if (!mToolReach) {
        return kWheelSpread;
    }
    const double distance = mToolReach->twoFingerDistance(scale, twoFingerReach(kWheelSpread));
    return std::max(1.0, distance / 2.0);
}

float MouseTouchEmulator::reach(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const
{
    // Held buttons decide before modifiers, and Ctrl with the left button is tested before the
    // left button alone, matching what press() starts.
    if ((buttons & Qt::MiddleButton) || ((buttons & Qt::LeftButton) && (modifiers & Qt::ControlModifier))) {
        return threeFingerReach();
    }
    if (buttons & Qt::RightButton) {
        return twoFingerReach(kSpread);
    }
    if (buttons & Qt::LeftButton) {
        return oneFingerReach();
    }
    if (modifiers & Qt::ControlModifier) {
        return threeFingerReach(); // a Ctrl-drag would turn here
    }
    if (modifiers & Qt::ShiftModifier) {
        return threeFingerReach(); // Shift with the wheel turns here
    }
    return 0.0f;
}

float MouseTouchEmulator::activeReach() const
{
    switch (mMode) {
    case Mode::TwoDrag:
        return twoFingerReach(kSpread);
    case Mode::TwoWheel:
        // Uses the landing spread, so the result stays the same while the notches move the
        // fingers.
        return twoFingerReach(kWheelSpread);
    case Mode::ThreeDrag:
    case Mode::ThreeWheel:
        return threeFingerReach();
    case Mode::None:
        break;
    }
    return 0.0f;
}

TouchSet MouseTouchEmulator::fingersFor(QPointF pointer) const
{
    TouchSet set;
    auto add = [&](int k, QPointF p) {
        Touch t;
        t.id = kFirstFinger - k;
        t.x = static_cast<float>(p.x());
        t.y = static_cast<float>(p.y());
        t.previousX = t.x;
        t.previousY = t.y;
        if (mMode == Mode::ThreeDrag) {
            t.gain = dragGain(3);
        }
        set.push_back(t);
    };
    switch (mMode) {
    case Mode::TwoDrag: {
        // One finger keeps its offset from the pointer and the other mirrors it through the
        // anchor. Dragging 10 points right puts both 10 further out, dragging left draws them
        // together.
        const QPointF d = pointer - mAnchor + QPointF(kSpread, 0.0);
        add(0, mAnchor + d);
        add(1, mAnchor - d);
        break;
    }
    case Mode::TwoWheel: {
        // They land kWheelSpread apart each way; every later position gives the notches' scale.
        const double spread = mWheelLanding ? kWheelSpread : wheelHalfSpread(mWheelScale);
        add(0, mAnchor + QPointF(spread, 0.0));
        add(1, mAnchor - QPointF(spread, 0.0));
        break;
    }
    case Mode::ThreeDrag:
    case Mode::ThreeWheel: {
        double angle = mWheelAngle;
        if (mMode == Mode::ThreeDrag) {
            // Sideways travel alone turns the fingers; at the press it is zero, so they land at
            // angle 0.
            angle = (pointer.x() - mAnchor.x()) * kDragTurn;
        }
        for (int k = 0; k < 3; ++k) {
            const double a = angle + k * 2.0 * M_PI / 3.0;
            add(k, mAnchor + QPointF(std::cos(a) * kTurnRadius, std::sin(a) * kTurnRadius));
        }
        break;
    }
    case Mode::None:
        break;
    }
    return set;
}

void MouseTouchEmulator::begin(Mode mode, QPointF anchor, QPointF pointer)
{
    // The mode, anchor and wheel state are reset before fingersFor() reads them, so a gesture
    // lands in its neutral pose with nothing left over from the one before.
    mMode = mode;
    mAnchor = anchor;
    mWheelNotches = 0;
    mWheelScale = 1.0;
    mWheelAngle = 0.0;
    mWheelLanding = true;
    mSink.began(fingersFor(pointer));
}

bool MouseTouchEmulator::press(QMouseEvent *event)
{
    // During a gesture further buttons are swallowed, so they start nothing else.
    if (mMode != Mode::None) {
        return true;
    }
    const bool ctrlLeft = event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier);
    const bool mine = event->button() == Qt::RightButton || event->button() == Qt::MiddleButton || ctrlLeft;
    // mMode stays None here, so the moves and the release that follow are not taken.
    if (mine && !Touch::isUsableLocation(event->position().x(), event->position().y())) {
        return true; // taken, and nothing lands
    }
    if (event->button() == Qt::RightButton) {
        mButton = Qt::RightButton;
        begin(Mode::TwoDrag, event->position(), event->position());
        return true;
    }
    if (event->button() == Qt::MiddleButton || ctrlLeft) {
        mButton = event->button();
        begin(Mode::ThreeDrag, event->position(), event->position());
        return true;
    }
    return false;
}

bool MouseTouchEmulator::move(QMouseEvent *event)
{
    if (mMode != Mode::TwoDrag && mMode != Mode::ThreeDrag) {
        return false;
    }
    // An unusable position is skipped, and the drag goes on with the next usable one.
    if (Touch::isUsableLocation(event->position().x(), event->position().y())) {
        mSink.moved(fingersFor(event->position()));
    }
    return true;
}

bool MouseTouchEmulator::release(QMouseEvent *event)
{
    // Another button's release during a drag is taken but does not end it; only the button that
    // began the drag does.
    if ((mMode != Mode::TwoDrag && mMode != Mode::ThreeDrag) || event->button() != mButton) {
        return mMode == Mode::TwoDrag || mMode == Mode::ThreeDrag;
    }
    mSink.ended(fingersFor(event->position()));
    mMode = Mode::None;
    mButton = Qt::NoButton;
    return true;
}

bool MouseTouchEmulator::wheel(QWheelEvent *event)
{
    if (TouchpadGestures::isTouchpadScroll(event)) {
        return false;
    }
    // A notch is 120 units, so 240 counts as 2. Finer wheels send less, and there the sign
    // decides: 40 counts as 1 and -30 as -1. Purely sideways scrolling gives 0 and is not taken.
    const int notches = event->angleDelta().y() / 120 != 0 ? event->angleDelta().y() / 120
                                                             : (event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0);
    if (notches == 0) {
        return false;
    }
    if (!Touch::isUsableLocation(event->position().x(), event->position().y())) {
        return true; // taken, and nothing moves
    }
    const bool turn = event->modifiers() & Qt::ShiftModifier;
    if (!wheelMode(turn ? Mode::ThreeWheel : Mode::TwoWheel, event->position())) {
        return true; // a button gesture is running
    }
    if (turn) {
        mWheelAngle += notches * kWheelTurn;
    } else {
        // Past a scale of 4 or 1/4 the engine stops; further notches would only be lost.
        mWheelNotches = std::clamp(mWheelNotches + notches, -kWheelNotchLimit, kWheelNotchLimit);
        // Computed from the count of notches and not multiplied up, so as many notches back as
        // forth return to exactly 1. As the count is clamped, the first notch back takes effect at
        // once, even after turning past the limit.
        mWheelScale = std::pow(kWheelZoom, mWheelNotches);
    }
    wheelMoved(event->position());
    return true;
}

// Makes sure the wanted wheel gesture is running, landing it if needed; false means a drag is
// under way and must not be disturbed. Going from zoom to turn lifts the two fingers before three
// land.
bool MouseTouchEmulator::wheelMode(Mode wanted, QPointF position)
{
    if (mMode == wanted) {
        return true;
    }
    if (mMode == Mode::TwoDrag || mMode == Mode::ThreeDrag) {
        return false;
    }
    finish();
    begin(wanted, position, position);
    return true;
}

void MouseTouchEmulator::wheelMoved(QPointF position)
{
    // Cleared before fingersFor(), which would otherwise repeat the landing spread and ignore the
    // scale. Callers update the scale or angle first.
    mWheelLanding = false;
    mSink.moved(fingersFor(position));
    mWheelIdle->start();
}

// Factors multiply within one gesture: 1.1 twice gives 1.21. The result is true even when nothing
// moves, so the caller treats the event as taken.
bool MouseTouchEmulator::zoomBy(double factor, QPointF position)
{
    if (!Touch::isUsableLocation(position.x(), position.y())) {
        return true;
    }
    if (!wheelMode(Mode::TwoWheel, position)) {
        return true;
    }
    // As far as the notches may go, either way.
    const double limit = std::pow(kWheelZoom, kWheelNotchLimit);
    // With five notches of 1.3 the scale stays between about 0.27 and 3.7.
    mWheelScale = std::clamp(mWheelScale * factor, 1.0 / limit, limit);
    wheelMoved(position);
    return true;
}

bool MouseTouchEmulator::turnBy(double radians, QPointF position)
{
    if (!Touch::isUsableLocation(position.x(), position.y())) {
        return true;
    }
    if (!wheelMode(Mode::ThreeWheel, position)) {
        return true;
    }
    // Adds to the same angle as the wheel's turn notches, so both can continue one gesture.
    mWheelAngle += radians;
    wheelMoved(position);
    return true;
}

void MouseTouchEmulator::finish()
{
    if (mMode == Mode::None) {
        return;
    }
    mWheelIdle->stop();
    // Wheel fingers do not depend on the pointer and lift where they are. A drag ended here lifts
    // at its landing pose, since the anchor takes the pointer's place.
    mSink.ended(fingersFor(mAnchor));
    mMode = Mode::None;
    mButton = Qt::NoButton;
}
