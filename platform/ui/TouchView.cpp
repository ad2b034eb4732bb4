// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/TouchView.h"

#include "platform/input/KeyboardTouchEmulator.h"
#include "platform/input/MouseTouchEmulator.h"
#include "platform/input/PenTouchEmulator.h"
#include "platform/input/TouchpadGestures.h"

#include <QDateTime>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QTabletEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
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
    mGestures = std::make_unique<TouchpadGestures>(mEmulator);
    mPen = std::make_unique<PenTouchEmulator>(PenTouchEmulator::Sink{
        [this](const TouchSet &t) { sendTouchesBegan(t); }, [this](const TouchSet &t) { sendTouchesMoved(t); },
        [this](const TouchSet &t) { sendTouchesEnded(t); }});
    connect(mKeyboard, &KeyboardTouchEmulator::cursorChanged, this, qOverload<>(&QWidget::update));
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    // Hover moves place the reach ring; they deliver no touches.
    setMouseTracking(true);
}

TouchView::~TouchView() = default;

TouchView::ReachRing TouchView::reachRing() const
{
    ReachRing ring;
    if (mEmulator->isActive()) {
        ring.centre = mEmulator->anchor();
        ring.radius = mEmulator->activeReach();
    } else if (mPointerInside || mFingers.contains(kMouseFinger)) {
        ring.centre = mPointer;
        ring.radius = mEmulator->reach(mButtons, mModifiers);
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

void TouchView::flashReach()
{
    constexpr int kFlashMs = 1200;
    mReachFlashUntil = QDateTime::currentMSecsSinceEpoch() + kFlashMs;
    update();
    QTimer::singleShot(kFlashMs + 20, this, qOverload<>(&QWidget::update));
}

void TouchView::notePointer(QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    mPointer = position;
    mPointerInside = rect().contains(widgetPoint(position).toPoint());
    mButtons = buttons;
    mModifiers = modifiers;
    const ReachRing ring = reachRing();
    if (ring.radius != mShownRing.radius || (ring.radius > 0.0f && ring.centre != mShownRing.centre)) {
        // Where the ring was painted and where it goes.
        update(QRegion(ringBounds(mShownRing)) + ringBounds(ring));
    }
}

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

void TouchView::setFrameImage(const QImage &frame)
{
    mFrameElsewhere = false;
    mForeignFrame = true;
    if (&frame != &mFrame) {
        mFrame = frame;
    }
    // Changes the image in place when no one else shares it.
    mFrame.setDevicePixelRatio(devicePixelRatioF());
    update();
}

void TouchView::frameReady(QSize size, const std::optional<QRegion> &changed)
{
    // Only a frame like the one on screen, but for the part said, may be painted in part.
    const bool whole = !changed || mForeignFrame || size != mElsewhereSize;
    mForeignFrame = false;
    mFrameElsewhere = true;
    mElsewhereSize = size;
    const QRegion part = whole ? QRegion(rect()) : pointsOf(*changed);
    // A frame drawn by the paint itself is on its way to the window already, where the paint
    // covers it.
    if (testAttribute(Qt::WA_WState_InPaintEvent)) {
        mChangedInPaint += part;
    } else if (!part.isEmpty()) {
        update(part);
    }
}

QRegion TouchView::pointsOf(const QRegion &pixels) const
{
    const qreal ratio = devicePixelRatioF();
    QRegion points;
    for (const QRect &r : pixels) {
        points += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
    }
    return points;
}

QRect TouchView::ringBounds(const ReachRing &ring) const
{
    if (!(ring.radius > 0.0f)) {
        return QRect();
    }
    // As ReachRingSprite draws it: the outer pen, its edge and the snap to a device pixel.
    const QPointF centre = widgetPoint(ring.centre);
    const double r = ring.radius * QLineF(widgetPoint(QPointF(0, 0)), widgetPoint(QPointF(1, 0))).length() + 5.0;
    return QRectF(centre - QPointF(r, r), centre + QPointF(r, r)).toAlignedRect();
}

const QImage &TouchView::frameImage()
{
    displayIfNeeded();
    if (mFrameElsewhere && readFrame(mFrame, QPoint(0, 0))) {
        mFrameElsewhere = false;
        mFrame.setDevicePixelRatio(devicePixelRatioF());
    }
    return mFrame;
}

bool TouchView::readFrameStraight(QPainter &painter, const QRegion &region)
{
    // Only into the window's own backing store (a grab paints elsewhere), one frame pixel for
    // each device pixel, at whole pixels: the frame is then this paint's only change to the
    // pixels it covers, the rectangles of the region.
    if (!mFrameElsewhere || !painter.paintEngine() || !backingStore()) {
        return false;
    }
    QPaintDevice *device = painter.paintEngine()->paintDevice();
    if (!device || device != backingStore()->paintDevice() || device->devType() != QInternal::Image) {
        return false;
    }
    auto *image = static_cast<QImage *>(device);
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11();
    const QPointF origin(toDevice.dx(), toDevice.dy());
    const QPoint pixel = origin.toPoint();
    if (toDevice.type() > QTransform::TxScale || toDevice.m22() != ratio || origin != QPointF(pixel) ||
        QSizeF(width() * ratio, height() * ratio) != QSizeF(mElsewhereSize) || !image->isDetached()) {
        return false;
    }
    // While the window changes size (full screen on or off, the menu bar going) the backing
    // store can still be the old, smaller one: the frame is written only where it fits.
    if (!image->rect().contains(QRect(pixel, mElsewhereSize))) {
        return false;
    }
    const QRegion seen = region & rect();
    const bool whole = (QRegion(rect()) - seen).isEmpty();
    // A part at whole device pixels, so that no pixel outside the region is written.
    const int scale = static_cast<int>(std::lround(ratio));
    if (!whole && ratio != static_cast<qreal>(scale)) {
        return false;
    }
    // Through a second image on the same pixels: at the window's corner (full screen, no menu
    // bar) the read takes the origin for its own image and may make a new one, which must not
    // replace the backing store's under the painter.
    QImage pixels(image->bits(), image->width(), image->height(), image->bytesPerLine(), image->format());
    if (whole) {
        if (!readFrame(pixels, pixel) || pixels.constBits() != image->constBits()) {
            return false;
        }
    } else {
        for (const QRect &r : seen) {
            const QRect part(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
            if (!readFramePart(pixels, pixel, part) || pixels.constBits() != image->constBits()) {
                return false;
            }
        }
    }
    ++mFramesReadStraight;
    return true;
}

TouchSet TouchView::activeTouches() const
{
    std::vector<Finger> fingers(mFingers.begin(), mFingers.end());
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
void TouchView::touchesCancelled(const TouchSet &touches, const TouchEvent &event) { touchesEnded(touches, event); }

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

void TouchView::deliver(Phase phase, const TouchSet &touches)
{
    if (touches.empty()) {
        return;
    }
    TouchEvent event;
    event.timestamp = eventTime();
    event.allTouches = activeTouches();
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        event.allTouches.insert(event.allTouches.end(), touches.begin(), touches.end());
    }
    if (mObserver) {
        mObserver(phase == Phase::Cancelled ? Phase::Ended : phase, touches);
    }
    switch (phase) {
    case Phase::Began: touchesBegan(touches, event); break;
    case Phase::Moved: touchesMoved(touches, event); break;
    case Phase::Ended: touchesEnded(touches, event); break;
    case Phase::Cancelled: touchesCancelled(touches, event); break;
    }
}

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
            for (auto it = mFingers.cbegin(); it != mFingers.cend(); ++it) {
                if (it.key() != kMouseFinger && it.key() > -10) {
                    ids.push_back(it.key());
                }
            }
            for (int id : ids) {
                const Finger finger = mFingers.value(id);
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
        QWidget::mousePressEvent(event);
        return;
    }
    deliver(Phase::Began, {land(kMouseFinger, mapped.position(), mEmulator->dragGain(1))});
}

void TouchView::mouseMoveEvent(QMouseEvent *event)
{
    QMouseEvent mapped = inContent(event, contentPoint(event->position()));
    notePointer(mapped.position(), event->buttons(), event->modifiers());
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
        const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
        notePointer(mapped.position(), event->buttons(), event->modifiers());
        emit brushWheel(notches);
        event->accept();
        return;
    }
    if (!mFingers.contains(kMouseFinger) && mEmulator->wheel(&mapped)) {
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
        if (event->button() != Qt::LeftButton || mPen->isDown() || !mFingers.isEmpty() || mEmulator->isActive()) {
            event->ignore();
            return;
        }
        const bool eraser = event->pointerType() == QPointingDevice::PointerType::Eraser;
        if (!Touch::isUsableLocation(at.x(), at.y())) {
            event->accept();
            return;
        }
        penStroke(true, eraser);
        mPen->press(at, event->pressure(), eraser);
        event->accept();
        return;
    }
    case QEvent::TabletMove:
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
    noteModifiers(event->modifiers());
    if (mKeyboard->key(event, contentSize())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TouchView::focusOutEvent(QFocusEvent *event)
{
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
        mPen->release(mPen->finger());
        penStroke(false, eraser);
    }
    QWidget::hideEvent(event);
}

void TouchView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void TouchView::paintEvent(QPaintEvent *event)
{
    // A frame owed is drawn now, so the paint shows the newest one; what it changed outside
    // this paint is painted next.
    displayIfNeeded();
    if (!mChangedInPaint.isEmpty()) {
        const QRegion rest = mChangedInPaint - event->region();
        mChangedInPaint = QRegion();
        if (!rest.isEmpty()) {
            update(rest);
        }
    }
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (readFrameStraight(painter, event->region())) {
        // In the window already.
    } else if (frameImage().isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else if (mFrame.size() == QSize(qRound(width() * ratio), qRound(height() * ratio))) {
        // One device pixel for each: in device coordinates the frame is a plain copy into the
        // window, where the painter's scale would take the per-pixel scaling path.
        painter.save();
        painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
        const qreal frameRatio = mFrame.devicePixelRatio();
        mFrame.setDevicePixelRatio(1.0);
        painter.drawImage(QPointF(0, 0), mFrame);
        mFrame.setDevicePixelRatio(frameRatio);
        painter.restore();
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(rect()), mFrame);
    }
    if (mKeyboard->isCursorShown() && hasFocus()) {
        // The keyboard's fingers land here.
        // Grows with the picture's scale, so it reads as clearly on a large window as on the
        // phone's; a dark edge keeps it visible over light and dark pictures alike.
        const QPointF c = widgetPoint(mKeyboard->cursor());
        const double scale = std::clamp(QLineF(widgetPoint(QPointF(0, 0)), widgetPoint(QPointF(1, 0))).length(), 1.0, 3.0);
        const double r = 14.0 * scale;
        const double arm = 6.0 * scale;
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const auto &[colour, width] : {std::pair{QColor(0, 0, 0, 190), 6.0}, std::pair{QColor(255, 196, 0), 3.0}}) {
            painter.setPen(QPen(colour, width * std::sqrt(scale), Qt::SolidLine, Qt::RoundCap));
            painter.drawEllipse(c, r, r);
            painter.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
            painter.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
        }
    }
    mShownRing = reachRing();
    if (mShownRing.radius > 0.0f) {
        // How far the mouse's tool reaches. The ring is in content points; the widget may show the content scaled.
        const QPointF centre = widgetPoint(mShownRing.centre);
        const double r = mShownRing.radius * QLineF(widgetPoint(QPointF(0, 0)), widgetPoint(QPointF(1, 0))).length();
        mRingSprite.paint(painter, centre, r);
    }
    mGuides.paint(painter, contentSize(), [this](QPointF p) { return widgetPoint(p); });
}
