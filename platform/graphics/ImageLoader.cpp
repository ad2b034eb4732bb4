// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/ImageLoader.h"

#include "platform/graphics/JpegDecoder.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

namespace {

ImageOrientation orientationFor(QImageIOHandler::Transformations t)
{
    // Qt reports EXIF orientations as transformations; see ImageLoader::orientationForExif.
    switch (static_cast<int>(t)) {
    case QImageIOHandler::TransformationNone: return ImageOrientation::Up;            // EXIF 1
    case QImageIOHandler::TransformationMirror: return ImageOrientation::UpMirrored;  // EXIF 2
    case QImageIOHandler::TransformationRotate180: return ImageOrientation::Down;     // EXIF 3
    case QImageIOHandler::TransformationFlip: return ImageOrientation::DownMirrored;  // EXIF 4
    case QImageIOHandler::TransformationFlipAndRotate90: return ImageOrientation::LeftMirrored; // EXIF 5
    case QImageIOHandler::TransformationRotate90: return ImageOrientation::Right;     // EXIF 6
    case QImageIOHandler::TransformationMirrorAndRotate90: return ImageOrientation::RightMirrored; // EXIF 7
    case QImageIOHandler::TransformationRotate270: return ImageOrientation::Left;     // EXIF 8
    default: return ImageOrientation::Up;
    }
}

std::optional<Image> read(QImageReader &reader, QString *error, const QString &name)
{
    auto fail = [&](const QString &why) -> std::optional<Image> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    reader.setAutoTransform(false);
    reader.setAllocationLimit(ImageLoader::kAllocationLimitMB);
    if (!reader.canRead()) {
        return fail(QStringLiteral("“%1” is not a picture Goopix can open.").arg(name));
    }
    const QSize stored = reader.size();
    if (stored.isValid()) {
        const qint64 pixels = qint64(stored.width()) * stored.height();
        if (pixels * 4 > qint64(ImageLoader::kAllocationLimitMB) * 1024 * 1024) {
            return fail(QStringLiteral("“%1” is too large to open (%2 × %3 pixels).")
                            .arg(name).arg(stored.width()).arg(stored.height()));
        }
    }
    const ImageOrientation orientation = orientationFor(reader.transformation());

    // A JPEG decodes at M/8 of its size for a fraction of the cost: the smallest M that keeps
    // the longer side at or above the normalised size loses nothing.
    if (stored.isValid() && reader.format() == "jpeg") {
        const int eighths = JpegDecoder::scaleFor(std::max(stored.width(), stored.height()), ImageLoader::kNormalisedSide);
        QIODevice *device = reader.device();
        if (eighths < 8 && device && device->seek(0)) {
            QByteArray bytes = device->readAll();
            QString why;
            bool cmyk = false;
            if (std::optional<QImage> reduced = JpegDecoder::decode(bytes, eighths, &why, &cmyk)) {
                return Image(std::move(*reduced), orientation);
            }
            if (!cmyk) {
                return fail(QStringLiteral("“%1” could not be read: %2.").arg(name, why));
            }
            // Qt's reader converts CMYK.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader cmykReader(&buffer, "jpeg");
            cmykReader.setAutoTransform(false);
            cmykReader.setAllocationLimit(ImageLoader::kAllocationLimitMB);
            cmykReader.setScaledSize(QSize((stored.width() * eighths + 7) / 8, (stored.height() * eighths + 7) / 8));
            QImage pixels;
            if (!cmykReader.read(&pixels) || pixels.isNull()) {
                return fail(QStringLiteral("“%1” could not be read: %2.").arg(name, cmykReader.errorString()));
            }
            return Image(std::move(pixels), orientation);
        }
    }

    QImage pixels;
    if (!reader.read(&pixels) || pixels.isNull()) {
        return fail(QStringLiteral("“%1” could not be read: %2.").arg(name, reader.errorString()));
    }
    return Image(std::move(pixels), orientation);
}

} // namespace

std::optional<Image> ImageLoader::load(const QString &path, QString *error)
{
    QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        if (error) {
            *error = QStringLiteral("“%1” does not exist.").arg(path);
        }
        return std::nullopt;
    }
    QImageReader reader(path);
    std::optional<Image> image = read(reader, error, info.fileName());
    if (image) {
        image->setSourceFile(info.absoluteFilePath());
    }
    return image;
}

std::optional<Image> ImageLoader::loadFromData(const QByteArray &data, QString *error)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader, error, QStringLiteral("picture"));
}

ImageOrientation ImageLoader::orientationForExif(int exif)
{
    switch (exif) {
    case 3: return ImageOrientation::Down;
    case 8: return ImageOrientation::Left;
    case 6: return ImageOrientation::Right;
    case 2: return ImageOrientation::UpMirrored;
    case 4: return ImageOrientation::DownMirrored;
    case 5: return ImageOrientation::LeftMirrored;
    case 7: return ImageOrientation::RightMirrored;
    default: return ImageOrientation::Up;
    }
}
