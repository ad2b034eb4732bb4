// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/KeyboardTouchEmulator.h"

#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Turns key presses with Alt or Shift into touches of one, two or three fingers around a cursor.
// key() decides whether a key belongs here, begin() lands the fingers of a gesture, moved() sends
// their new places and restarts the idle timer, and finish() lifts them when that timer fires or
// another gesture starts. fingers() computes the set afresh from mMode, mCursor, mSpread and
// mAngle, so those change before moved() and mMode is cleared after the end is sent.
constexpr int kFirstFinger = -20; // apart from the mouse's and the touch screen's ids
}

KeyboardTouchEmulator::KeyboardTouchEmulator(Sink sink, QObject *parent)
    : QObject(parent), mSink(std::move(sink)), mIdle(new QTimer(this))
{
    // moved() restarts the timer, so the pause counts from the latest key press of a gesture.
    mIdle->setSingleShot(true);
    mIdle->setInterval(kIdleMs);
    connect(mIdle, &QTimer::timeout, this, &KeyboardTouchEmulator::finish);
}

TouchSet KeyboardTouchEmulator::fingers() const
{
    TouchSet set;
    auto add = [&](int k, QPointF p) {
        Touch t;
        // Ids run downwards: -20, -21 and -22 for three fingers.
        t.id = kFirstFinger - k;
        t.x = t.previousX = static_cast<float>(p.x());
        t.y = t.previousY = static_cast<float>(p.y());
        set.push_back(t);
    };
    switch (mMode) {
    case Mode::One:
        add(0, mCursor);
        break;
    case Mode::Two:
        add(0, mCursor + QPointF(mSpread, 0.0));
        add(1, mCursor - QPointF(mSpread, 0.0));
        break;
    case Mode::Three:
        for (int k = 0; k < 3; ++k) {
            const double a = mAngle + k * 2.0 * M_PI / 3.0;
            add(k, mCursor + QPointF(std::cos(a), std::sin(a)) * MouseTouchEmulator::kTurnRadius);
        }
        break;
    case Mode::None:
        break;
    }
    return set;
}

void KeyboardTouchEmulator::begin(Mode mode)
{
    // Repeating a key continues the gesture without a new landing.
    if (mMode == mode) {
        return;
    }
    // Must run before mMode changes, so the old fingers are lifted as the set that landed.
    finish();
    mMode = mode;
    mSpread = MouseTouchEmulator::kSpread;
    mAngle = 0.0;
    mSink.began(fingers());
}

void KeyboardTouchEmulator::moved()
{
    mSink.moved(fingers());
    mIdle->start();
    emit cursorChanged();
}

bool KeyboardTouchEmulator::key(QKeyEvent *event, QSizeF viewSize)
{
    // Shift alone with the arrows moves the cursor: window managers keep Alt+Shift+arrows (and
    // Ctrl+Alt+arrows) for themselves, so those would never arrive here.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    // Shift counts only by itself, and Alt is refused when Shift is its sole companion.
    if ((!(modifiers & Qt::AltModifier) && !shift) || modifiers == (Qt::AltModifier | Qt::ShiftModifier)) {
        return false;
    }
    // Only its own keys show the cursor: Alt with another key is the menus' or the window's.
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const bool gesture = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End
                         || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!arrow && (shift || !gesture)) {
        return false;
    }
    // A negative x marks a cursor not placed yet. It starts at the centre, and clamping keeps it
    // from going negative afterwards.
    if (mCursor.x() < 0.0) {
        mCursor = QPointF(viewSize.width() / 2.0, viewSize.height() / 2.0);
    }
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left: step = QPointF(-kStep, 0); break;
    case Qt::Key_Right: step = QPointF(kStep, 0); break;
    case Qt::Key_Up: step = QPointF(0, -kStep); break;
    case Qt::Key_Down: step = QPointF(0, kStep); break;
    default: break;
    }
    auto clampToView = [&](QPointF p) {
        return QPointF(std::clamp(p.x(), 0.0, viewSize.width()), std::clamp(p.y(), 0.0, viewSize.height()));
    };
    mCursorShown = true;
    if (!step.isNull()) {
        if (shift) {
            // Lifts a running gesture at the old cursor, so the move drags nothing.
            finish();
            mCursor = clampToView(mCursor + step);
            emit cursorChanged();
            return true;
        }
        // Lands at the old place first, so the step arrives as a drag: from x = 100 the finger
        // lands at 100 and moves to 108.
        begin(Mode::One);
        mCursor = clampToView(mCursor + step);
        moved();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        begin(Mode::Two);
        // mSpread is half the gap, so one press changes the distance between the fingers by 16
        // points. The floor of 1 keeps them from meeting or crossing.
        mSpread = std::max(1.0f, mSpread + (event->key() == Qt::Key_PageUp ? kStep : -kStep));
        moved();
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        begin(Mode::Three);
        mAngle += event->key() == Qt::Key_Home ? -kTurn : kTurn;
        moved();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A tap lands and lifts at once, without the idle timer, after any running gesture has
        // ended.
        finish();
        mMode = Mode::One;
        mSink.began(fingers());
        mSink.ended(fingers());
        mMode = Mode::None;
        return true;
    default:
        return false;
    }
}

void KeyboardTouchEmulator::finish()
{
    mIdle->stop();
    if (mMode == Mode::None) {
        return;
    }
    mSink.ended(fingers());
    mMode = Mode::None;
}
