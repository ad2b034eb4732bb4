// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/Touch.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>

// A view that receives touches as sets of fingers: touch-screen points by their id, and the
// mouse's left button as one more finger. Each finger keeps its own previous location, because
// Qt's lastPosition() is the last *different* position. Fingers of one event are listed in the
// order in which they landed. Resizes arrive as layoutSubviews(); presented frames are painted.
class KeyboardTouchEmulator;
class MouseTouchEmulator;

class TouchView : public QWidget {
    Q_OBJECT
public:
    explicit TouchView(QWidget *parent = nullptr);

    // Shows a frame whose size is in device pixels (points × device pixel ratio).
    void setFrameImage(const QImage &frame);
    // The frame on screen, brought up to date first.
    const QImage &frameImage()
    {
        displayIfNeeded();
        return mFrame;
    }
    // A view that draws on request draws the frame it owes, now.
    virtual void displayIfNeeded() {}

    void setMultipleTouchEnabled(bool enabled) { mMultipleTouch = enabled; }
    bool isMultipleTouchEnabled() const { return mMultipleTouch; }

    // Synthetic input (scripts, the mouse's gesture emulation): one event of each kind, in
    // content points.
    void sendTouchesBegan(const TouchSet &touches);
    void sendTouchesMoved(const TouchSet &touches);
    void sendTouchesEnded(const TouchSet &touches);

    enum class Phase { Began, Moved, Ended, Cancelled };
    // Told of every event this view delivers (a cancel as ended), e.g. to record it.
    void setTouchObserver(std::function<void(Phase phase, const TouchSet &touches)> observer)
    {
        mObserver = std::move(observer);
    }

    // Touches are in content points: the widget's own points unless a subclass shows its content
    // scaled. Pointer and touch-screen input is converted on the way in.
    virtual QPointF contentPoint(QPointF widgetPoint) const { return widgetPoint; }
    virtual QPointF widgetPoint(QPointF contentPoint) const { return contentPoint; }
    virtual QSizeF contentSize() const { return QSizeF(size()); }

    // Fingers currently down, in landing order.
    TouchSet activeTouches() const;

    // The thin ring that shows how far the mouse's tool reaches, in content points: while a
    // button or Ctrl or Shift is held over the view, or a wheel gesture runs. Radius 0: no ring.
    struct ReachRing {
        QPointF centre;
        float radius = 0.0f;
    };
    ReachRing reachRing() const;

protected:
    // The image that is painted, for a subclass that renders straight into it; hand it to
    // setFrameImage() afterwards.
    QImage &frameBuffer() { return mFrame; }
    virtual void touchesBegan(const TouchSet &touches, const TouchEvent &event);
    virtual void touchesMoved(const TouchSet &touches, const TouchEvent &event);
    virtual void touchesEnded(const TouchSet &touches, const TouchEvent &event);
    // A cancelled finger is reported as ended, so nobody keeps counting it as down.
    virtual void touchesCancelled(const TouchSet &touches, const TouchEvent &event);
    virtual void layoutSubviews() {}

    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Finger {
        Touch touch;
        quint64 order = 0;
    };
    void deliver(Phase phase, const TouchSet &touches);
    Touch land(int id, QPointF position);
    Touch follow(int id, QPointF position, bool *moved);
    Touch lift(int id, QPointF position);
    void notePointer(QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void noteModifiers(Qt::KeyboardModifiers modifiers);

    static constexpr int kMouseFinger = -1;
    QHash<int, Finger> mFingers;
    quint64 mNextOrder = 0;
    bool mMultipleTouch = false;
    QImage mFrame;
    MouseTouchEmulator *mEmulator;
    KeyboardTouchEmulator *mKeyboard;
    std::function<void(Phase, const TouchSet &)> mObserver;
    QPointF mPointer;
    bool mPointerInside = false;
    Qt::MouseButtons mButtons;
    Qt::KeyboardModifiers mModifiers;
    ReachRing mShownRing;
};
