// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ReachRingSprite.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A frame-like backdrop: a gradient, so any misplaced ring pixel shows.
QImage backdrop(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// The ring as the view stroked it before: two antialiased circles straight onto the frame.
void strokeRing(QPainter &painter, QPointF centre, double r)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 140), 2.5));
    painter.drawEllipse(centre, r, r);
    painter.setPen(QPen(QColor(255, 255, 255, 220), 1.0));
    painter.drawEllipse(centre, r, r);
}

int largestDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return most;
}

} // namespace

// Centred on a device pixel, the copied ring is the stroked one but for the rounding of one
// blend more; it is drawn anew only for another radius or density.
TEST(ReachRingSpriteTest, CopiesTheRingAsStrokedAndDrawsItOnlyWhenItChanges)
{
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        ReachRingSprite sprite;
        const QSize size(200, 160);
        for (const QPointF centre : {QPointF(100, 80), QPointF(38, 140), QPointF(0, 0)}) {
            SCOPED_TRACE(testing::Message() << centre.x() << "," << centre.y());
            QImage stroked = backdrop(size, ratio);
            QImage copied = stroked.copy();
            copied.setDevicePixelRatio(ratio);
            {
                QPainter painter(&stroked);
                strokeRing(painter, centre, 45.0);
            }
            {
                QPainter painter(&copied);
                sprite.paint(painter, centre, 45.0);
            }
            EXPECT_NE(copied, backdrop(size, ratio)) << "a ring is painted";
            EXPECT_LE(largestDifference(stroked, copied), 3);
        }
        EXPECT_EQ(sprite.renders(), 1) << "the same ring is copied, not drawn again";
        QImage canvas = backdrop(size, ratio);
        QPainter painter(&canvas);
        sprite.paint(painter, QPointF(50, 50), 30.0);
        EXPECT_EQ(sprite.renders(), 2) << "another radius";
        sprite.paint(painter, QPointF(50, 50), 0.0);
        EXPECT_EQ(sprite.renders(), 2) << "no ring";
    }
}
