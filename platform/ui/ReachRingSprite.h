// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>

class QPainter;

// The mouse tool's reach ring, drawn once for its radius and pixel density and from then on only
// copied: stroking two antialiased circles over a large window's frame at every mouse move took
// longer than reading the frame back.
class ReachRingSprite {
public:
    // Paints the ring around `centre` (the painter's logical coordinates), snapped to the nearest
    // device pixel. Thin, light over dark, so it shows on any picture.
    void paint(QPainter &painter, QPointF centre, double radius);
    // How many times the ring has been drawn anew.
    int renders() const { return mRenders; }

private:
    QImage mImage;
    double mRadius = -1.0;
    qreal mRatio = 0.0;
    int mHalf = 0; // device pixels from the image's edge to the ring's centre
    int mRenders = 0;
};
