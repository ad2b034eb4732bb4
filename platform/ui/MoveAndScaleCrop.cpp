// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/MoveAndScaleCrop.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

// Holds the view onto a picture as a centre in picture pixels and a scale in window points per
// pixel. Panning, zooming and resizing change these two and finish with clampCentre(), so the
// window stays within the picture. cropRect() and toWindow() derive their results from the same
// state, and pixelCropRect() turns it into whole pixels for cutting. The static functions work on
// images alone: one turns the picture upright before its size is given to the geometry, the other
// cuts out the chosen square.
MoveAndScaleCrop::MoveAndScaleCrop(QSize picture, double side)
    : mPicture(picture), mSide(side), mCentre(picture.width() / 2.0, picture.height() / 2.0)
{
    mScale = minimumScale();
    clampCentre();
}

// A 4000 x 3000 picture in a window of 300 gives 300 / 3000 = 0.1, and so a maximum of 0.4. An
// empty picture or window gives 1, which keeps the divisions by the scale valid.
double MoveAndScaleCrop::minimumScale() const
{
    const int shorter = std::min(mPicture.width(), mPicture.height());
    if (shorter <= 0 || mSide <= 0.0) {
        return 1.0;
    }
    return mSide / shorter;
}

void MoveAndScaleCrop::pan(QPointF delta)
{
    // Dragging the picture right shows more of its left side.
    mCentre -= delta / mScale;
    clampCentre();
}

// Finds the picture point under the anchor at the old scale, then places the centre so that the
// new scale puts it there again. With that picture at 0.1, centred on x = 2000, a factor of 2 at
// anchor (250, 150) holds x = 3000 in place: the centre moves to 3000 - 100 / 0.2 = 2500.
void MoveAndScaleCrop::zoom(double factor, QPointF anchor)
{
    // Written as a negation so that NaN is refused too; once in the scale it would spoil every
    // later result.
    if (!(factor > 0.0) || !std::isfinite(factor)) {
        return;
    }
    const QPointF fromCentre = anchor - QPointF(mSide / 2.0, mSide / 2.0);
    const QPointF anchored = mCentre + fromCentre / mScale;
    mScale = std::clamp(mScale * factor, minimumScale(), maximumScale());
    mCentre = anchored - fromCentre / mScale;
    clampCentre();
}

void MoveAndScaleCrop::setSide(double side)
{
    // Must be taken before mSide changes, because minimumScale() depends on it. Going from 300 to
    // 600 at twice the fitted scale turns 0.2 into 0.4.
    const double zoomed = mScale / minimumScale();
    mSide = side;
    mScale = std::clamp(minimumScale() * zoomed, minimumScale(), maximumScale());
    clampCentre();
}

QRectF MoveAndScaleCrop::cropRect() const
{
    const double c = mSide / mScale;
    return QRectF(mCentre.x() - c / 2.0, mCentre.y() - c / 2.0, c, c);
}

// Rounds the side first and then places the corner, so the result stays square. A fitted 101 x 100
// picture gives side 100 and left = round(50.5 - 50) = 1, the largest offset that still fits.
QRect MoveAndScaleCrop::pixelCropRect() const
{
    const int w = mPicture.width();
    const int h = mPicture.height();
    if (w <= 0 || h <= 0) {
        return QRect();
    }
    const QRectF exact = cropRect();
    const int side = std::clamp(static_cast<int>(std::lround(exact.width())), 1, std::min(w, h));
    const int left = std::clamp(static_cast<int>(std::lround(mCentre.x() - side / 2.0)), 0, w - side);
    const int top = std::clamp(static_cast<int>(std::lround(mCentre.y() - side / 2.0)), 0, h - side);
    return QRect(left, top, side, side);
}

QPointF MoveAndScaleCrop::toWindow(QPointF picturePoint) const
{
    return (picturePoint - mCentre) * mScale + QPointF(mSide / 2.0, mSide / 2.0);
}

void MoveAndScaleCrop::clampCentre()
{
    // The window never shows anything beyond the picture's edges.
    const double half = mSide / mScale / 2.0;
    const double w = mPicture.width();
    const double h = mPicture.height();
    // Where the window spans the whole picture the centre is fixed to the middle. This also keeps
    // std::clamp from getting a lower bound above its upper one, which is undefined.
    mCentre.setX(half * 2.0 >= w ? w / 2.0 : std::clamp(mCentre.x(), half, w - half));
    mCentre.setY(half * 2.0 >= h ? h / 2.0 : std::clamp(mCentre.y(), half, h - half));
}

// Quarter turns swap width and height, so the geometry has to be built from the size of the
// result, not from that of the stored pixels.
QImage MoveAndScaleCrop::uprightPixels(const Image &image)
{
    const QImage &pixels = image.pixels();
    const QTransform quarter = QTransform().rotate(90);
    switch (image.imageOrientation()) {
    case ImageOrientation::Up: return pixels;
    case ImageOrientation::Down: return pixels.mirrored(true, true);
    case ImageOrientation::Left: return pixels.transformed(QTransform().rotate(270));
    case ImageOrientation::Right: return pixels.transformed(quarter);
    case ImageOrientation::UpMirrored: return pixels.mirrored(true, false);
    case ImageOrientation::DownMirrored: return pixels.mirrored(false, true);
    // Transpose and transverse: a mirror, then a quarter turn clockwise.
    case ImageOrientation::LeftMirrored: return pixels.mirrored(false, true).transformed(quarter);
    case ImageOrientation::RightMirrored: return pixels.mirrored(true, false).transformed(quarter);
    }
    return pixels;
}

QImage MoveAndScaleCrop::croppedSquare(const QImage &upright, const QRect &crop, int maxSide)
{
    // QImage::copy() would fill any area outside the picture with blank pixels, so the crop is cut
    // to the picture first.
    const QRect inside = crop.intersected(upright.rect());
    if (inside.isEmpty()) {
        return QImage();
    }
    QImage square = upright.copy(inside);
    // Only ever shrinks; a maxSide of 0 or less means no limit. Ignoring the aspect ratio relies
    // on a square crop, which pixelCropRect() delivers.
    if (maxSide > 0 && square.width() > maxSide) {
        square = square.scaled(maxSide, maxSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return square;
}
