// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/Touch.h"

#include <QObject>
#include <QPointF>

#include <functional>

class QMouseEvent;
class QTimer;
class QWheelEvent;

// Two and three fingers for a mouse: the right button drags two fingers that spread or pinch
// around the point where it went down; the middle button, or Ctrl with the left, turns three
// fingers around that point; the wheel spreads or pinches two fingers around the pointer, and
// Shift with the wheel turns three. (The plain left button is the view's own single finger.)
class MouseTouchEmulator : public QObject {
    Q_OBJECT
public:
    struct Sink {
        std::function<void(const TouchSet &)> began;
        std::function<void(const TouchSet &)> moved;
        std::function<void(const TouchSet &)> ended;
    };

    explicit MouseTouchEmulator(Sink sink, QObject *parent = nullptr);

    // Each returns true when it took the event.
    bool press(QMouseEvent *event);
    bool move(QMouseEvent *event);
    bool release(QMouseEvent *event);
    bool wheel(QWheelEvent *event);
    bool isActive() const { return mMode != Mode::None; }
    // Lifts whatever fingers are down (the view is hidden, the window lost the mouse).
    void finish();

    static constexpr float kSpread = 15.0f;    // half the distance between two fingers at rest
    static constexpr float kTurnRadius = 40.0f; // radius of the three-finger circle
    static constexpr float kWheelStep = 4.0f;   // points per wheel notch
    static constexpr double kWheelTurn = 0.17;  // radians per wheel notch
    static constexpr int kWheelIdleMs = 300;    // the wheel's fingers lift after this pause

private:
    enum class Mode { None, TwoDrag, ThreeDrag, TwoWheel, ThreeWheel };
    TouchSet fingersFor(QPointF pointer) const;
    void begin(Mode mode, QPointF anchor, QPointF pointer);

    Sink mSink;
    Mode mMode = Mode::None;
    Qt::MouseButton mButton = Qt::NoButton;
    QPointF mAnchor;
    float mWheelSpread = kSpread;
    double mWheelAngle = 0.0;
    QTimer *mWheelIdle;
};
