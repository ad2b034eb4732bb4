// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ResourceIconEngine.h"

#include "platform/ui/ResourceImages.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Wraps an ordinary QIcon that starts empty and is filled on demand. Each drawing or size query
// first calls ensure, which adds the missing pixmaps, and then passes the request to that icon.
// The largest ratio worth making is 3 with an SVG and 2 without.
ResourceIconEngine::ResourceIconEngine(const QString &name, const QString &directory, bool hasSvg)
    : mName(name), mDirectory(directory), mLargestRatio(hasSvg ? 3 : 2)
{
}

void ResourceIconEngine::add(int ratio)
{
    if (mMade.contains(ratio)) {
        return;
    }
    // Recorded before loading, so an image that turns out to be missing is not looked for again.
    mMade.append(ratio);
    const QPixmap image = ResourceImages::pixmap(mName, ratio, mDirectory);
    if (!image.isNull()) {
        mIcon.addPixmap(image);
    }
}

void ResourceIconEngine::ensure(qreal scale)
{
    add(1);
    // Fractions round up, so 1.25 uses the 2x image; the small subtraction keeps 2.0000001 from
    // asking for 3x.
    const int wanted = std::clamp(static_cast<int>(std::ceil(scale - 1e-6)), 1, mLargestRatio);
    add(wanted);
}

void ResourceIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    ensure(painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    mIcon.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap ResourceIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    ensure(1.0);
    return mIcon.pixmap(size, 1.0, mode, state);
}

QPixmap ResourceIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    const qreal ratio = scale > 0 ? scale : 1.0;
    ensure(ratio);
    // The size arrives in device pixels while the inner icon expects points: 48 pixels at 1.5
    // become 32 points.
    const QSize points(qMax(1, qRound(size.width() / ratio)), qMax(1, qRound(size.height() / ratio)));
    return mIcon.pixmap(points, ratio, mode, state);
}

QSize ResourceIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    ensure(1.0);
    return mIcon.actualSize(size, mode, state);
}

QList<QSize> ResourceIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    ensure(1.0);
    return mIcon.availableSizes(mode, state);
}

QIconEngine *ResourceIconEngine::clone() const
{
    // The copy starts without images and makes its own; a largest ratio of 3 stands for having an
    // SVG.
    return new ResourceIconEngine(mName, mDirectory, mLargestRatio == 3);
}
