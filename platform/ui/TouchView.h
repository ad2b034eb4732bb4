// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/Touch.h"
#include "platform/ui/PictureGuides.h"
#include "platform/ui/ReachRingSprite.h"

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// A view that receives touches as sets of fingers: touch-screen points by their id, and the
// mouse's left button as one more finger. Each finger keeps its own previous location, because
// Qt's lastPosition() is the last *different* position. Fingers of one event are listed in the
// order in which they landed. Resizes arrive as layoutSubviews(); presented frames are painted.
class KeyboardTouchEmulator;
class QPainter;
class MouseTouchEmulator;
class ToolReach;
class TouchpadGestures;
class PenTouchEmulator;

class TouchView : public QWidget {
    Q_OBJECT
public:
    explicit TouchView(QWidget *parent = nullptr);
    ~TouchView() override;

    // Shows a frame whose size is in device pixels (points × device pixel ratio).
    void setFrameImage(const QImage &frame);
    // The frame on screen, brought up to date first.
    const QImage &frameImage();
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

    // Whom the mouse's fingers ask how far the tools reach (the ring, the wheel's spread).
    void setToolReach(const ToolReach *reach);
    // The user's brush size scales every reach the ring shows.
    void setReachScale(float scale);
    float reachScale() const { return mReachScale; }
    // Shows the drag's reach at the pointer for a moment, as after a change of the brush's size.
    void flashReach();
    // Centre lines and the compare divider over the picture.
    PictureGuides &guides() { return mGuides; }
    void guidesChanged() { update(); }

    // Paints that read the frame straight into the window's backing store, without a copy.
    int framesReadStraight() const { return mFramesReadStraight; }

signals:
    // Ctrl with the wheel over the picture: notches up (positive) or down, to size the brush.
    void brushWheel(int notches);
    // The compare divider was dragged to this share of the width.
    void dividerMoved(double share);

protected:
    // For a view whose frames live elsewhere (a GL renderbuffer): a new frame of `size` device
    // pixels is there, different from the one before only within `changed` (device pixels; none:
    // anywhere). Only that part is painted again: it is read straight into the window, or into
    // frameImage() when that is asked for.
    void frameReady(QSize size, const std::optional<QRegion> &changed = std::nullopt);
    // Reads the frame into `image` with its top-left pixel at `origin` (device pixels); at (0, 0)
    // an image of another size or format may be made anew. False when it cannot.
    virtual bool readFrame(QImage &image, QPoint origin)
    {
        Q_UNUSED(image);
        Q_UNUSED(origin);
        return false;
    }
    // The same for the frame's pixels in `part` only, put at `origin` + part.topLeft().
    virtual bool readFramePart(QImage &image, QPoint origin, QRect part)
    {
        Q_UNUSED(image);
        Q_UNUSED(origin);
        Q_UNUSED(part);
        return false;
    }
    virtual void touchesBegan(const TouchSet &touches, const TouchEvent &event);
    virtual void touchesMoved(const TouchSet &touches, const TouchEvent &event);
    virtual void touchesEnded(const TouchSet &touches, const TouchEvent &event);
    // A cancelled finger is reported as ended, so nobody keeps counting it as down.
    virtual void touchesCancelled(const TouchSet &touches, const TouchEvent &event);
    virtual void layoutSubviews() {}
    // A pen's stroke is about to begin (its fingers land right after) or has ended; `eraser`
    // when it is the pen's eraser end.
    virtual void penStroke(bool began, bool eraser)
    {
        Q_UNUSED(began);
        Q_UNUSED(eraser);
    }

    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;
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
    Touch land(int id, QPointF position, float gain = 1.0f);
    Touch follow(int id, QPointF position, bool *moved);
    Touch lift(int id, QPointF position);
    void notePointer(QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void noteModifiers(Qt::KeyboardModifiers modifiers);
    bool readFrameStraight(QPainter &painter, const QRegion &region);
    // The view's points that hold these device pixels, and the ring's.
    QRegion pointsOf(const QRegion &pixels) const;
    QRect ringBounds(const ReachRing &ring) const;

    static constexpr int kMouseFinger = -1;
    QHash<int, Finger> mFingers;
    quint64 mNextOrder = 0;
    bool mMultipleTouch = false;
    QImage mFrame;
    // The frame is elsewhere and mFrame is not it (yet).
    bool mFrameElsewhere = false;
    QSize mElsewhereSize;
    // The frame shown is one set as an image, not one drawn elsewhere.
    bool mForeignFrame = false;
    // What frames drawn during a paint changed.
    QRegion mChangedInPaint;
    int mFramesReadStraight = 0;
    MouseTouchEmulator *mEmulator;
    KeyboardTouchEmulator *mKeyboard;
    std::unique_ptr<TouchpadGestures> mGestures;
    std::unique_ptr<PenTouchEmulator> mPen;
    std::function<void(Phase, const TouchSet &)> mObserver;
    QPointF mPointer;
    bool mPointerInside = false;
    Qt::MouseButtons mButtons;
    Qt::KeyboardModifiers mModifiers;
    ReachRing mShownRing;
    ReachRingSprite mRingSprite;
    float mReachScale = 1.0f;
    qint64 mReachFlashUntil = 0; // ms since the epoch
    PictureGuides mGuides;
    bool mDraggingDivider = false;
};
