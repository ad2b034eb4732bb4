// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/Image.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// The geometry of the move-and-scale step: a square window of `side` points over an upright
// picture that the user moves and scales. The picture always fills the window: the smallest
// scale fits its shorter side to the window, the largest is kMaxZoom times that.
class MoveAndScaleCrop {
public:
    static constexpr double kMaxZoom = 4.0;

    MoveAndScaleCrop() = default;
    // Starts fitted (the smallest scale), centred on the picture.
    MoveAndScaleCrop(QSize picture, double side);

    QSize pictureSize() const { return mPicture; }
    double side() const { return mSide; }
    // Window points per picture pixel.
    double scale() const { return mScale; }
    double minimumScale() const;
    double maximumScale() const { return minimumScale() * kMaxZoom; }
    // The picture pixel under the window's centre.
    QPointF centre() const { return mCentre; }

    // Moves the picture by delta window points; the window stays where it is.
    void pan(QPointF delta);
    // Scales by factor, keeping the picture point under anchor (window points, from the
    // window's top-left corner) where it is, as far as the limits allow.
    void zoom(double factor, QPointF anchor);
    void zoom(double factor) { zoom(factor, QPointF(mSide / 2.0, mSide / 2.0)); }
    // A new window size; the centre and the zoom over the fitted scale stay.
    void setSide(double side);

    // The window in picture pixels, exact, and rounded to whole pixels inside the picture.
    QRectF cropRect() const;
    QRect pixelCropRect() const;
    // Where a picture pixel lies in window points.
    QPointF toWindow(QPointF picturePoint) const;

    // The picture's pixels turned upright by its orientation tag.
    static QImage uprightPixels(const Image &image);
    // The square crop of an upright picture, scaled down to at most maxSide pixels.
    static QImage croppedSquare(const QImage &upright, const QRect &crop, int maxSide);

private:
    void clampCentre();

    QSize mPicture;
    double mSide = 0.0;
    double mScale = 1.0;
    QPointF mCentre;
};
