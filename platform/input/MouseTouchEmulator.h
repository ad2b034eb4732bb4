// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/ToolReach.h"
#include "platform/foundation/Touch.h"

#include <QObject>
#include <QPointF>

#include <functional>

class QMouseEvent;
class QTimer;
class QWheelEvent;

// Two and three fingers for a mouse: the right button drags two fingers that spread or pinch
// around the point where it went down; the middle button, or Ctrl with the left, turns three
// fingers around that point by the horizontal distance dragged (a quarter turn per 100 points,
// to the right clockwise); the wheel spreads or pinches two fingers around the pointer, each
// notch scaling the picture inside the fingers' reach (as wide as one finger's) by 1.3, and Shift
// with the wheel turns three. (The plain left button is the view's own single finger.) How far
// the tools reach, and how the two-finger tool scales, the tools say (ToolReach).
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
    // The wheel's two fingers, spread by a continuous factor (a touchpad's pinch: 1.3 is one
    // notch), and its three, turned by radians (a twist: kWheelTurn is one Shift + wheel notch).
    bool zoomBy(double factor, QPointF position);
    bool turnBy(double radians, QPointF position);
    bool isActive() const { return mMode != Mode::None; }
    // Lifts whatever fingers are down (the view is hidden, the window lost the mouse).
    void finish();

    static constexpr float kSpread = 15.0f;     // half the distance between two fingers at rest
    static constexpr float kTurnRadius = 40.0f; // radius of the three-finger circle
    static constexpr double kDragTurn = 1.5707963267948966 / 100.0; // radians per point dragged sideways
    // The wheel's two fingers land this far apart on each side, and each notch scales what lies
    // between them by this factor.
    static constexpr float kWheelSpread = 50.0f;
    static constexpr double kWheelZoom = 1.3;
    static constexpr double kWheelTurn = 0.17;  // radians per wheel notch
    static constexpr int kWheelIdleMs = 300;    // the wheel's fingers lift after this pause
    // The tools asked how far they reach and what gain a drag's fingers carry; without them
    // nothing reaches, the wheel's fingers stay where they landed and no finger has a gain.
    void setToolReach(const ToolReach *reach) { mToolReach = reach; }
    // The gain (Touch::gain) of a drag of `fingers`, as the tools ask for it: the engine's drag
    // moves the picture at its centre by a share of the finger's step and its swirl turns it
    // by a share of the fingers' turn, so that what the pointer drags stays under it and a
    // sideways drag of 100 points turns the picture under the press point by a quarter turn.
    float dragGain(int fingers) const { return mToolReach ? mToolReach->dragGain(fingers) : 1.0f; }
    // How far the engine's tool reaches around the pointer for what the mouse would do now,
    // in points, or 0 when nothing would touch the picture.
    float reach(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;
    // The reach of the gesture that is running, or 0.
    float activeReach() const;
    // Where the running gesture is centred (the press point or the wheel's anchor).
    QPointF anchor() const { return mAnchor; }

private:
    enum class Mode { None, TwoDrag, ThreeDrag, TwoWheel, ThreeWheel };
    TouchSet fingersFor(QPointF pointer) const;
    float oneFingerReach() const;
    // Two fingers `halfSpread` each side of their centre; three on the turning circle.
    float twoFingerReach(float halfSpread) const;
    float threeFingerReach() const;
    // Half the wheel fingers' distance that gives a scale of `scale`.
    double wheelHalfSpread(double scale) const;
    void begin(Mode mode, QPointF anchor, QPointF pointer);
    // Lands the wheel's fingers of this mode at `position` unless they are down; false while a
    // button's gesture runs.
    bool wheelMode(Mode wanted, QPointF position);
    void wheelMoved(QPointF position);

    Sink mSink;
    const ToolReach *mToolReach = nullptr;
    Mode mMode = Mode::None;
    Qt::MouseButton mButton = Qt::NoButton;
    QPointF mAnchor;
    int mWheelNotches = 0;
    // What the two wheel fingers scale by: kWheelZoom to the notches, or a pinch's product.
    double mWheelScale = 1.0;
    bool mWheelLanding = false;
    double mWheelAngle = 0.0;
    QTimer *mWheelIdle;
};
