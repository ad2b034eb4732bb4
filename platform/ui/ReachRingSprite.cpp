// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ReachRingSprite.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {
// The outer pen's half width and its antialiased edge, in logical pixels.
constexpr double kMargin = 3.0;
} // namespace

void ReachRingSprite::paint(QPainter &painter, QPointF centre, double radius)
{
    if (!(radius > 0.0) || !painter.device()) {
        return;
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (radius != mRadius || ratio != mRatio) {
        mRadius = radius;
        mRatio = ratio;
        mHalf = static_cast<int>(std::ceil((radius + kMargin) * ratio));
        mImage = QImage(2 * mHalf, 2 * mHalf, QImage::Format_ARGB32_Premultiplied);
        mImage.fill(Qt::transparent);
        QPainter ring(&mImage);
        ring.setRenderHint(QPainter::Antialiasing, true);
        ring.setBrush(Qt::NoBrush);
        const QPointF middle(mHalf, mHalf);
        const double r = radius * ratio;
        ring.setPen(QPen(QColor(0, 0, 0, 140), 2.5 * ratio));
        ring.drawEllipse(middle, r, r);
        ring.setPen(QPen(QColor(255, 255, 255, 220), 1.0 * ratio));
        ring.drawEllipse(middle, r, r);
        ring.end();
        mImage.setDevicePixelRatio(ratio);
        ++mRenders;
    }
    // At whole device pixels the copy is a plain blend, with no resampling.
    const QPointF device = centre * ratio;
    const QPointF topLeft((std::round(device.x()) - mHalf) / ratio, (std::round(device.y()) - mHalf) / ratio);
    painter.drawImage(topLeft, mImage);
}
