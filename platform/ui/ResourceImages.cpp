// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ResourceImages.h"

#include "platform/ui/ResourceIconEngine.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// Finds an image's files by a common base name and turns them into pixmaps marked with their pixel
// density. Lookups reduce the given name with baseName, then test which of the three possible
// files exist. The stretched pixmap falls back on the plain one when no SVG can be drawn. Icons
// are handed to ResourceIconEngine, which calls back into the plain pixmap when an image is
// needed.
const QString ResourceImages::kDirectory = QStringLiteral(":/images");

namespace {

// Accepts the directory with or without its trailing slash.
QString fileIn(const QString &directory, const QString &base, const QString &suffix)
{
    return (directory.endsWith(u'/') ? directory : directory + u'/') + base + suffix;
}

bool isRatio(qreal ratio, qreal wanted)
{
    // Ratios are floating-point numbers, so they are compared with a small tolerance.
    return std::abs(ratio - wanted) < 1e-6;
}

QSize devicePixels(const QSize &points, qreal ratio)
{
    // Each side is at least one pixel, so a tiny image never rounds away to nothing: 20 x 20
    // points at 1.5 give 30 x 30 pixels, and 1 x 1 at 0.25 still gives 1 x 1.
    return QSize(qMax(1, qRound(points.width() * ratio)), qMax(1, qRound(points.height() * ratio)));
}

// Told the format, and not to guess it: otherwise Qt loads every image plugin it has to ask
// whether it knows the file, which is most of the cost of the first icon at start.
void readAsPng(QImageReader &reader)
{
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
}

QSize pngSize(const QString &file)
{
    QImageReader reader(file);
    readAsPng(reader);
    // Asks the reader for the size alone, without loading the image into a pixmap.
    return reader.size();
}

QPixmap loadPng(const QString &file, qreal ratio)
{
    QImageReader reader(file);
    readAsPng(reader);
    QPixmap pixmap = QPixmap::fromImageReader(&reader);
    if (!pixmap.isNull()) {
        pixmap.setDevicePixelRatio(ratio);
    }
    return pixmap;
}

// The SVG drawn over exactly the given device pixels, so no scaling blurs its edges.
QPixmap renderSvg(const QString &file, const QSize &pixels, qreal ratio)
{
    QSvgRenderer renderer(file);
    if (!renderer.isValid() || pixels.isEmpty()) {
        return QPixmap();
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before the SVG is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // Painting has to finish before the image is converted.
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

QString ResourceImages::baseName(const QString &name)
{
    // Any folder in the name is dropped; the directory argument alone decides where to look.
    QString base = QFileInfo(name).fileName();
    for (const QString &suffix : {QStringLiteral(".png"), QStringLiteral(".svg")}) {
        if (base.endsWith(suffix, Qt::CaseInsensitive)) {
            base.chop(suffix.size());
            break;
        }
    }
    if (base.endsWith(u"@2x")) {
        base.chop(3);
    }
    return base;
}

QString ResourceImages::path(const QString &name, const QString &directory)
{
    const QString file = fileIn(directory, baseName(name), QStringLiteral(".png"));
    return QFileInfo::exists(file) ? file : QString();
}

QSize ResourceImages::pointSize(const QString &name, const QString &directory)
{
    const QString base = baseName(name);
    const QString png = fileIn(directory, base, QStringLiteral(".png"));
    if (QFileInfo::exists(png)) {
        return pngSize(png);
    }
    const QString svg = fileIn(directory, base, QStringLiteral(".svg"));
    if (QFileInfo::exists(svg)) {
        QSvgRenderer renderer(svg);
        if (renderer.isValid()) {
            return renderer.defaultSize();
        }
    }
    const QString png2x = fileIn(directory, base, QStringLiteral("@2x.png"));
    if (QFileInfo::exists(png2x)) {
        const QSize pixels = pngSize(png2x);
        // Twice the density means half the size: 64 x 48 pixels are 32 x 24 points.
        return QSize(pixels.width() / 2, pixels.height() / 2);
    }
    return QSize();
}

QPixmap ResourceImages::pixmap(const QString &name, qreal devicePixelRatio, const QString &directory)
{
    // A zero or negative ratio is treated as 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QString base = baseName(name);
    const QString png = fileIn(directory, base, QStringLiteral(".png"));
    const QString png2x = fileIn(directory, base, QStringLiteral("@2x.png"));
    const QString svg = fileIn(directory, base, QStringLiteral(".svg"));
    const bool hasPng = QFileInfo::exists(png);
    const bool hasPng2x = QFileInfo::exists(png2x);

    // A PNG made for exactly this ratio wins over the SVG.
    if (isRatio(ratio, 1) && hasPng) {
        return loadPng(png, 1);
    }
    if (isRatio(ratio, 2) && hasPng2x) {
        return loadPng(png2x, 2);
    }
    if (QFileInfo::exists(svg)) {
        // The SVG is sized from pointSize, which prefers the 1x PNG, so it paints as large as that
        // PNG even if its own default size differs.
        const QPixmap drawn = renderSvg(svg, devicePixels(pointSize(base, directory), ratio), ratio);
        if (!drawn.isNull()) {
            return drawn;
        }
    }
    // Above 1x, shrinking or slightly enlarging the 2x PNG keeps more detail than enlarging the 1x
    // one. At 1x it serves only when there is no 1x PNG. It stays marked as 2, so it still paints
    // at its size in points.
    if (hasPng2x && (ratio > 1 || !hasPng)) {
        return loadPng(png2x, 2);
    }
    return hasPng ? loadPng(png, 1) : QPixmap();
}

QPixmap ResourceImages::pixmap(const QString &name, const QSize &points, qreal devicePixelRatio,
                               const QString &directory)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    if (points.isEmpty()) {
        return QPixmap();
    }
    const QSize pixels = devicePixels(points, ratio);
    const QString svg = fileIn(directory, baseName(name), QStringLiteral(".svg"));
    // The SVG comes first here, even at ratios 1 and 2, because it can be drawn at the target size
    // while a PNG would have to be resampled.
    if (QFileInfo::exists(svg)) {
        const QPixmap drawn = renderSvg(svg, pixels, ratio);
        if (!drawn.isNull()) {
            return drawn;
        }
    }
    const QPixmap source = pixmap(name, ratio, directory);
    // QPixmap::size counts device pixels, so it can be compared with pixels directly; an exact fit
    // is returned without resampling.
    if (source.isNull() || source.size() == pixels) {
        return source;
    }
    // Width and height are stretched independently to fill the requested area.
    QPixmap scaled = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The source may carry another ratio, such as 2 from the 2x PNG when 1.5 was asked for. With
    // the requested one, 150 x 66 pixels paint as 100 x 44 points.
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

QIcon ResourceImages::icon(const QString &name, const QString &directory)
{
    const QString base = baseName(name);
    const bool hasSvg = QFileInfo::exists(fileIn(directory, base, QStringLiteral(".svg")));
    // Only the files' existence is checked here, so an unknown name yields a null icon without any
    // image being decoded.
    if (!hasSvg && !QFileInfo::exists(fileIn(directory, base, QStringLiteral(".png")))
        && !QFileInfo::exists(fileIn(directory, base, QStringLiteral("@2x.png")))) {
        return QIcon();
    }
    // The QIcon takes ownership of the engine.
    return QIcon(new ResourceIconEngine(name, directory, hasSvg));
}
