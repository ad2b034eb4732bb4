// SPDX-License-Identifier: GPL-3.0-or-later
// TouchView's frames: taking them from the renderer, asking for the part that changed, and
// painting them with the rings and guides over them.
#include "platform/ui/TouchView.h"

#include "platform/input/KeyboardTouchEmulator.h"

#include <QBackingStore>
#include <QLineF>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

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
