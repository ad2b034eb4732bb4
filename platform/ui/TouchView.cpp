// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/TouchView.h"

#include "platform/input/KeyboardTouchEmulator.h"
#include "platform/input/MouseTouchEmulator.h"
#include "platform/input/PenTouchEmulator.h"
#include "platform/input/TouchpadGestures.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTabletEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Turns touch screen, mouse, wheel, touchpad, pen and keyboard input into one stream of touches
// for the touches... methods a subclass overrides. The fingers that are down live in mFingers by
// id: land adds one, follow moves it, lift removes it, and deliver then reports the change
// together with all touches. Screen fingers and the plain left button call these directly, while
// the emulators come in through sendTouchesBegan, sendTouchesMoved and sendTouchesEnded. Positions
// are converted to content points first, and the table is changed before deliver is called. The
// pointer's place, buttons and modifiers are noted beside this to place the reach ring.
double eventTime() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }
bool usable(QPointF position) { return Touch::isUsableLocation(position.x(), position.y()); }
}

TouchView::TouchView(QWidget *parent)
    : QWidget(parent),
      mEmulator(new MouseTouchEmulator({[this](const TouchSet &t) { sendTouchesBegan(t); },
                                        [this](const TouchSet &t) { sendTouchesMoved(t); },
                                        [this](const TouchSet &t) {
                                            sendTouchesEnded(t);
                                            update(); // the gesture's reach ring goes
                                        }},
                                       this)),
      mKeyboard(new KeyboardTouchEmulator({[this](const TouchSet &t) { sendTouchesBegan(t); },
                                           [this](const TouchSet &t) { sendTouchesMoved(t); },
                                           [this](const TouchSet &t) { sendTouchesEnded(t); }},
                                          this))
{
    // The gestures work through the mouse's emulator, so that one has to exist first.
    mGestures = std::make_unique<TouchpadGestures>(mEmulator);
    mPen = std::make_unique<PenTouchEmulator>(PenTouchEmulator::Sink{
        [this](const TouchSet &t) { sendTouchesBegan(t); }, [this](const TouchSet &t) { sendTouchesMoved(t); },
        [this](const TouchSet &t) { sendTouchesEnded(t); }});
    connect(mKeyboard, &KeyboardTouchEmulator::cursorChanged, this, qOverload<>(&QWidget::update));
    // Without this attribute Qt sends the widget no touch events, and event() would never see a
    // screen finger.
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    // Qt then no longer clears the background before a paint, so the paint code has to cover the
    // whole area it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    // Hover moves place the reach ring; they deliver no touches.
    setMouseTracking(true);
}

// Defined here because the unique pointers need the complete emulator types to delete them, and
// this file includes their headers.
TouchView::~TouchView() = default;

// Works out the ring from the current state, in order of precedence: a running emulator gesture
// gives its own anchor and reach; otherwise the pointer counts while it is inside the view or the
// left button's finger is down, so the ring stays when a drag leaves the view.
TouchView::ReachRing TouchView::reachRing() const
{
    ReachRing ring;
    if (mEmulator->isActive()) {
        ring.centre = mEmulator->anchor();
        ring.radius = mEmulator->activeReach();
    } else if (mPointerInside || mFingers.contains(kMouseFinger)) {
        ring.centre = mPointer;
        ring.radius = mEmulator->reach(mButtons, mModifiers);
        // A flash shows the reach the left button would have, but only where the present buttons
        // and modifiers give none.
        if (ring.radius == 0.0f && mPointerInside && QDateTime::currentMSecsSinceEpoch() < mReachFlashUntil) {
            ring.radius = mEmulator->reach(Qt::LeftButton, Qt::NoModifier);
        }
    }
    ring.radius *= mReachScale;
    return ring;
}

void TouchView::setToolReach(const ToolReach *reach)
{
    mEmulator->setToolReach(reach);
    mPen->setToolReach(reach);
    update();
}

void TouchView::setReachScale(float scale)
{
    if (scale != mReachScale) {
        mReachScale = scale;
        update();
    }
}

// Shows the ring for 1.2 seconds although no button is held. Calling it again during a flash moves
// the end time on, and the repaint of the first call then still finds the ring due.
void TouchView::flashReach()
{
    constexpr int kFlashMs = 1200;
    mReachFlashUntil = QDateTime::currentMSecsSinceEpoch() + kFlashMs;
    update();
    // The extra 20 ms put this repaint after the end time, so reachRing no longer returns the
    // flash and the ring is wiped.
    QTimer::singleShot(kFlashMs + 20, this, qOverload<>(&QWidget::update));
}

void TouchView::notePointer(QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    mPointer = position;
    // The position comes in content points, while rect() is in widget coordinates, so it is
    // converted back for the test.
    mPointerInside = rect().contains(widgetPoint(position).toPoint());
    mButtons = buttons;
    mModifiers = modifiers;
    const ReachRing ring = reachRing();
    // A ring of radius 0 is not seen, so moving its centre needs no repaint. A changed radius
    // does, also when it drops to 0, because the old ring has to go.
    if (ring.radius != mShownRing.radius || (ring.radius > 0.0f && ring.centre != mShownRing.centre)) {
        // Where the ring was painted and where it goes.
        update(QRegion(ringBounds(mShownRing)) + ringBounds(ring));
    }
}

// Pressing or releasing a modifier can change the reach while the pointer rests, so the key events
// report it too and not just the mouse events.
void TouchView::noteModifiers(Qt::KeyboardModifiers modifiers)
{
    if (modifiers != mModifiers) {
        mModifiers = modifiers;
        update();
    }
}

void TouchView::keyReleaseEvent(QKeyEvent *event)
{
    noteModifiers(event->modifiers());
    QWidget::keyReleaseEvent(event);
}

void TouchView::leaveEvent(QEvent *event)
{
    mPointerInside = false;
    update();
    QWidget::leaveEvent(event);
}


TouchSet TouchView::activeTouches() const
{
    std::vector<Finger> fingers(mFingers.begin(), mFingers.end());
    // The table's own order says nothing about when a finger came down; the landing number does,
    // and callers get the earliest finger first.
    std::sort(fingers.begin(), fingers.end(), [](const Finger &a, const Finger &b) { return a.order < b.order; });
    TouchSet set;
    for (const auto &f : fingers) {
        set.push_back(f.touch);
    }
    return set;
}

void TouchView::touchesBegan(const TouchSet &, const TouchEvent &) {}
void TouchView::touchesMoved(const TouchSet &, const TouchEvent &) {}
void TouchView::touchesEnded(const TouchSet &, const TouchEvent &) {}
// A subclass that overrides only touchesEnded also gets its strokes closed by a cancel.
void TouchView::touchesCancelled(const TouchSet &touches, const TouchEvent &event) { touchesEnded(touches, event); }

// Puts a finger into the table and returns its touch. It does not test the position, so callers
// check it with usable first. The previous place equals the present one, which makes the first
// step zero, and the gain given here stays with the finger until it lifts.
Touch TouchView::land(int id, QPointF position, float gain)
{
    Finger finger;
    finger.touch.id = id;
    finger.touch.x = finger.touch.previousX = static_cast<float>(position.x());
    finger.touch.y = finger.touch.previousY = static_cast<float>(position.y());
    finger.touch.gain = gain;
    finger.order = mNextOrder++;
    mFingers.insert(id, finger);
    return finger.touch;
}

// Moves a known finger and reports through moved whether its place changed. An unknown id gives an
// empty touch and changes nothing. The previous place is replaced only on a real change: from
// (100, 50) to (104, 50) it becomes (100, 50), and a repeated (104, 50) leaves it there.
Touch TouchView::follow(int id, QPointF position, bool *moved)
{
    auto it = mFingers.find(id);
    if (it == mFingers.end()) {
        *moved = false;
        return Touch{};
    }
    Touch &t = it->touch;
    if (!usable(position)) {
        *moved = false; // a finger never moves to a place that is no place
        return t;
    }
    const float x = static_cast<float>(position.x());
    const float y = static_cast<float>(position.y());
    *moved = x != t.x || y != t.y;
    if (*moved) {
        t.previousX = t.x;
        t.previousY = t.y;
        t.x = x;
        t.y = y;
    }
    return t;
}

// Removes the finger and returns its last touch. A release away from the last known place counts
// as one more step: a finger at (100, 50) released at (104, 50) comes back with previous (100,
// 50). For an unknown id a touch is made up from the position.
Touch TouchView::lift(int id, QPointF position)
{
    Touch t;
    auto it = mFingers.find(id);
    if (it != mFingers.end()) {
        t = it->touch;
        mFingers.erase(it);
    } else {
        t.id = id;
        t.previousX = t.x = static_cast<float>(position.x());
        t.previousY = t.y = static_cast<float>(position.y());
    }
    if (!usable(position)) {
        return t; // a known finger lifts where it last was
    }
    const float x = static_cast<float>(position.x());
    const float y = static_cast<float>(position.y());
    if (x != t.x || y != t.y) {
        t.previousX = t.x;
        t.previousY = t.y;
        t.x = x;
        t.y = y;
    }
    return t;
}

// Hands a change to the observer and then to the matching touches... method. An empty set is
// dropped here, so callers need not test for one.
void TouchView::deliver(Phase phase, const TouchSet &touches)
{
    if (touches.empty()) {
        return;
    }
    TouchEvent event;
    event.timestamp = eventTime();
    event.allTouches = activeTouches();
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        // Lifted fingers have already left the table, so they are added back: when one of two
        // fingers lifts, allTouches holds the remaining one and then the lifted one.
        event.allTouches.insert(event.allTouches.end(), touches.begin(), touches.end());
    }
    if (mObserver) {
        // The observer knows no cancel; it is told that the touches ended.
        mObserver(phase == Phase::Cancelled ? Phase::Ended : phase, touches);
    }
    switch (phase) {
    case Phase::Began: touchesBegan(touches, event); break;
    case Phase::Moved: touchesMoved(touches, event); break;
    case Phase::Ended: touchesEnded(touches, event); break;
    case Phase::Cancelled: touchesCancelled(touches, event); break;
    }
}

// Entry for the emulators' new fingers. One at an unusable place never lands, and since its id is
// then not in the table, its later moves are dropped as well.
void TouchView::sendTouchesBegan(const TouchSet &touches)
{
    TouchSet set;
    for (const auto &t : touches) {
        if (usable(QPointF(t.x, t.y))) {
            set.push_back(land(t.id, QPointF(t.x, t.y), t.gain));
        }
    }
    deliver(Phase::Began, set);
}

void TouchView::sendTouchesMoved(const TouchSet &touches)
{
    TouchSet set;
    for (const auto &t : touches) {
        bool moved = false;
        Touch followed = follow(t.id, QPointF(t.x, t.y), &moved);
        // A finger that stayed where it was is passed on too, unlike a screen finger in event(),
        // which is reported only when it moved.
        if (mFingers.contains(t.id)) {
            set.push_back(followed);
        }
    }
    deliver(Phase::Moved, set);
}

void TouchView::sendTouchesEnded(const TouchSet &touches)
{
    TouchSet set;
    for (const auto &t : touches) {
        // A finger in the table is lifted even if its last position is unusable; otherwise it
        // would stay down for good. An unknown one needs a usable place, because lift has no other
        // to fall back on.
        if (mFingers.contains(t.id) || usable(QPointF(t.x, t.y))) {
            set.push_back(lift(t.id, QPointF(t.x, t.y)));
        }
    }
    deliver(Phase::Ended, set);
}

bool TouchView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touchEvent = static_cast<QTouchEvent *>(event);
        const bool cancel = event->type() == QEvent::TouchCancel;
        TouchSet began;
        std::vector<std::pair<quint64, Touch>> moved, ended;
        if (cancel) {
            // A cancel may list no points at all: every touch-screen finger is gone.
            std::vector<int> ids;
            // The ids are collected first because lift erases from the table, which must not
            // happen while it is being walked. The mouse finger and ids of -10 and below are not
            // touched by the cancel.
            for (auto it = mFingers.cbegin(); it != mFingers.cend(); ++it) {
                if (it.key() != kMouseFinger && it.key() > -10) {
                    ids.push_back(it.key());
                }
            }
            for (int id : ids) {
                const Finger finger = mFingers.value(id);
                // Lifting at the finger's own place adds no step. The finger is a copy, as its
                // entry is gone once lift returns.
                ended.emplace_back(finger.order, lift(id, QPointF(finger.touch.x, finger.touch.y)));
            }
        }
        for (const QEventPoint &point : touchEvent->points()) {
            if (cancel) {
                break;
            }
            const auto known = mFingers.constFind(point.id());
            switch (point.state()) {
            case QEventPoint::Pressed:
                // Without multiple touch a finger lands only when none is down at all, and a mouse
                // or emulator finger counts as well.
                if (known == mFingers.cend() && (mMultipleTouch || mFingers.isEmpty())
                    && usable(contentPoint(point.position()))) {
                    began.push_back(land(point.id(), contentPoint(point.position())));
                }
                break;
            case QEventPoint::Updated:
                if (known != mFingers.cend()) {
                    const quint64 order = known->order;
                    bool didMove = false;
                    Touch t = follow(point.id(), contentPoint(point.position()), &didMove);
                    if (didMove) {
                        moved.emplace_back(order, t);
                    }
                }
                break;
            case QEventPoint::Released:
                if (known != mFingers.cend()) {
                    // The landing number is read before lift, which erases the entry that known
                    // points to.
                    const quint64 order = known->order;
                    ended.emplace_back(order, lift(point.id(), contentPoint(point.position())));
                }
                break;
            default:
                break;
            }
        }
        auto inLandingOrder = [](std::vector<std::pair<quint64, Touch>> &pairs) {
            std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            TouchSet set;
            for (const auto &p : pairs) {
                set.push_back(p.second);
            }
            return set;
        };
        // The table already reflects all points of the event when the first delivery is made. If
        // one finger moved while another landed, allTouches in the began call shows the first at
        // its new place.
        deliver(Phase::Began, began);
        deliver(Phase::Moved, inLandingOrder(moved));
        deliver(cancel ? Phase::Cancelled : Phase::Ended, inLandingOrder(ended));
        event->accept();
        return true;
    }
    case QEvent::NativeGesture: {
        // A touchpad's pinch and twist melt through the wheel's fingers, unless the left
        // button's finger is down.
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        const QPointF at = contentPoint(gesture->position());
        if (!mFingers.contains(kMouseFinger) && mGestures->handle(gesture, at)) {
            notePointer(at, gesture->buttons(), gesture->modifiers());
            update();
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
    default:
        return QWidget::event(event);
    }
}

namespace {
// The emulators work in content points, so a pointer event is handed on converted.
QMouseEvent inContent(const QMouseEvent *event, QPointF position)
{
    return QMouseEvent(event->type(), position, event->scenePosition(), event->globalPosition(), event->button(),
                       event->buttons(), event->modifiers(), event->source(), event->pointingDevice());
}

QWheelEvent inContent(const QWheelEvent *event, QPointF position)
{
    return QWheelEvent(position, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                       event->modifiers(), event->phase(), event->inverted(), event->source(), event->pointingDevice());
}
} // namespace

// Offers the press to the divider first, then to the emulator, and only then lets a plain left
// button land as a finger. Events that Qt made from other input are left to the base class. The
// divider cannot be grabbed while the mouse finger or an emulator gesture is under way.
void TouchView::mousePressEvent(QMouseEvent *event)
{
    QMouseEvent mapped = inContent(event, contentPoint(event->position()));
    notePointer(mapped.position(), event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton && !mFingers.contains(kMouseFinger) && !mEmulator->isActive() &&
        mGuides.grabs(mapped.position(), contentSize())) {
        mDraggingDivider = true; // the divider moves; nothing melts
        return;
    }
    if (event->source() == Qt::MouseEventNotSynthesized && !mFingers.contains(kMouseFinger) &&
        mEmulator->press(&mapped)) {
        return;
    }
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton ||
        mFingers.contains(kMouseFinger) || !usable(mapped.position())) {
        // The base class gets the event as it came, in widget coordinates, and not the converted
        // copy.
        QWidget::mousePressEvent(event);
        return;
    }
    deliver(Phase::Began, {land(kMouseFinger, mapped.position(), mEmulator->dragGain(1))});
}

void TouchView::mouseMoveEvent(QMouseEvent *event)
{
    QMouseEvent mapped = inContent(event, contentPoint(event->position()));
    notePointer(mapped.position(), event->buttons(), event->modifiers());
    // While the divider is dragged the move ends here, so neither the emulator nor the finger
    // table hears of it.
    if (mDraggingDivider) {
        mGuides.setDivider(PictureGuides::shareAt(mapped.position(), contentSize()));
        update();
        emit dividerMoved(*mGuides.divider());
        return;
    }
    if (event->source() == Qt::MouseEventNotSynthesized && mEmulator->move(&mapped)) {
        return;
    }
    if (event->source() != Qt::MouseEventNotSynthesized || !mFingers.contains(kMouseFinger)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    bool moved = false;
    Touch t = follow(kMouseFinger, mapped.position(), &moved);
    if (moved) {
        deliver(Phase::Moved, {t});
    }
}

void TouchView::mouseReleaseEvent(QMouseEvent *event)
{
    QMouseEvent mapped = inContent(event, contentPoint(event->position()));
    notePointer(mapped.position(), event->buttons(), event->modifiers());
    // No finger landed when the divider was grabbed, so there is none to lift.
    if (mDraggingDivider && event->button() == Qt::LeftButton) {
        mDraggingDivider = false;
        return;
    }
    if (event->source() == Qt::MouseEventNotSynthesized && mEmulator->release(&mapped)) {
        update();
        return;
    }
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton ||
        !mFingers.contains(kMouseFinger)) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    deliver(Phase::Ended, {lift(kMouseFinger, mapped.position())});
}

void TouchView::wheelEvent(QWheelEvent *event)
{
    QWheelEvent mapped = inContent(event, contentPoint(event->position()));
    if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::ShiftModifier) &&
        event->angleDelta().y() != 0 && !mEmulator->isActive()) {
        // Ctrl with the wheel sizes the brush; it melts nothing.
        const int delta = event->angleDelta().y();
        // A full notch is 120, so 240 gives 2. Finely resolved wheels send less, and such a step
        // still counts as one in its direction: 40 gives 1 and -40 gives -1.
        const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
        notePointer(mapped.position(), event->buttons(), event->modifiers());
        emit brushWheel(notches);
        event->accept();
        return;
    }
    if (!mFingers.contains(kMouseFinger) && mEmulator->wheel(&mapped)) {
        // Noted after the emulator has taken the wheel, so reachRing already sees the gesture it
        // may have started.
        notePointer(mapped.position(), event->buttons(), event->modifiers());
        update();
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void TouchView::tabletEvent(QTabletEvent *event)
{
    // Taken events are not turned into mouse events as well.
    const QPointF at = contentPoint(event->position());
    switch (event->type()) {
    case QEvent::TabletPress: {
        // A pen stroke starts only when nothing else is down, so pen and finger touches do not
        // begin on top of each other.
        if (event->button() != Qt::LeftButton || mPen->isDown() || !mFingers.isEmpty() || mEmulator->isActive()) {
            event->ignore();
            return;
        }
        const bool eraser = event->pointerType() == QPointingDevice::PointerType::Eraser;
        if (!Touch::isUsableLocation(at.x(), at.y())) {
            // Accepted although no stroke starts; an ignored press would be sent again by Qt as a
            // mouse press.
            event->accept();
            return;
        }
        // penStroke(true) comes before the stroke's first touch and penStroke(false) after its
        // last, so the two calls enclose it.
        penStroke(true, eraser);
        mPen->press(at, event->pressure(), eraser);
        event->accept();
        return;
    }
    case QEvent::TabletMove:
        // Only a stroke begun by a press is followed; a hovering pen is ignored and can still act
        // as a mouse.
        if (mPen->isDown()) {
            mPen->move(at, event->pressure());
            event->accept();
            return;
        }
        break;
    case QEvent::TabletRelease:
        if (mPen->isDown() && event->button() == Qt::LeftButton) {
            const bool eraser = mPen->isEraser();
            mPen->release(at);
            penStroke(false, eraser);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    event->ignore();
}

void TouchView::keyPressEvent(QKeyEvent *event)
{
    // Noted before the keyboard emulator sees the key, so the ring follows the modifiers even when
    // the key is taken.
    noteModifiers(event->modifiers());
    if (mKeyboard->key(event, contentSize())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TouchView::focusOutEvent(QFocusEvent *event)
{
    // Once the focus is gone the key releases go to another widget, so the keyboard's touch cannot
    // wait for them.
    mKeyboard->finish();
    QWidget::focusOutEvent(event);
}

void TouchView::hideEvent(QHideEvent *event)
{
    mPointerInside = false;
    mEmulator->finish();
    mKeyboard->finish();
    if (mPen->isDown()) {
        const bool eraser = mPen->isEraser();
        // There is no event position here, so the pen lifts at its own finger's place, and
        // penStroke(false) still follows as it does after a normal release.
        mPen->release(mPen->finger());
        penStroke(false, eraser);
    }
    QWidget::hideEvent(event);
}

void TouchView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The widget already has its new size at this point, so the layout can rely on it.
    layoutSubviews();
}
