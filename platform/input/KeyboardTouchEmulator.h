// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/input/MouseTouchEmulator.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>

class QKeyEvent;
class QTimer;

// Fingers for the keyboard alone, at a cursor on the picture: Alt+arrows drag one finger,
// Shift+arrows move the cursor without touching, Alt+Page Up / Page Down spread or pinch two
// fingers around it, Alt+Home / End turn three, and Alt+Enter taps. The fingers lift after a
// short pause, as the wheel's do.
class KeyboardTouchEmulator : public QObject {
    Q_OBJECT
public:
    using Sink = MouseTouchEmulator::Sink;

    explicit KeyboardTouchEmulator(Sink sink, QObject *parent = nullptr);

    // True when the key was one of ours.
    bool key(QKeyEvent *event, QSizeF viewSize);
    void finish();

    QPointF cursor() const { return mCursor; }
    bool isCursorShown() const { return mCursorShown; }
    bool isActive() const { return mMode != Mode::None; }

    static constexpr float kStep = 8.0f;       // points per key press
    static constexpr double kTurn = 0.17;      // radians per key press
    static constexpr int kIdleMs = 400;

signals:
    void cursorChanged();

private:
    enum class Mode { None, One, Two, Three };
    TouchSet fingers() const;
    void begin(Mode mode);
    void moved();

    Sink mSink;
    Mode mMode = Mode::None;
    QPointF mCursor{-1.0, -1.0};
    bool mCursorShown = false;
    float mSpread = MouseTouchEmulator::kSpread;
    double mAngle = 0.0;
    QTimer *mIdle;
};
