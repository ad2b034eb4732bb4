// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/ImageLoader.h"

#include "platform/graphics/ImageLimits.h"
#include "platform/graphics/JpegDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>

namespace {

// Turns a path or bytes in memory into an upright-agnostic picture: stored pixels plus an
// orientation, or a message saying why not. The entry points set up a QImageReader and pass it on
// to a shared header check, which refuses bad shapes and sizes and picks the decode size. Decoding
// follows only when that check succeeds, with the reduced JPEG path tried first and Qt's reader
// taking the rest. Failures travel as an empty optional, with the reason written to the error
// string when the caller gave one.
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

QString tooLarge(const QString &name, QSize size)
{
    // Widened before multiplying, as the product of two int sides can exceed an int. The picture's
    // megapixels are rounded to the nearest (70,600,000 gives 71), the limit's are rounded down.
    const qint64 pixels = qint64(size.width()) * size.height();
    return QCoreApplication::translate("ImageLoader", "“%1” is too large to open (%2 × %3 pixels, %4 megapixels); "
                                                      "Goopix opens pictures of up to %5 megapixels.")
        .arg(name)
        .arg(size.width())
        .arg(size.height())
        .arg((pixels + 500'000) / 1'000'000)
        .arg(ImageLimits::maxPixels() / 1'000'000);
}

// Why a picture of this size cannot be melted, or nothing.
QString unmeltable(const QString &name, QSize size)
{
    const qint64 shorter = std::min(size.width(), size.height());
    const qint64 longer = std::max(size.width(), size.height());
    // Tested before the minimum side, so 3 × 1000 is reported as too narrow, not too small. With a
    // shorter side of 10, a longer side of 640 passes and 641 is refused. A side of zero fails
    // here too when the other is positive.
    if (longer > shorter * ImageLoader::kMaximumAspect) {
        return QCoreApplication::translate("ImageLoader", "“%1” is too narrow to melt (%2 × %3 pixels); its longer "
                                                          "side may be at most %4 times its shorter one.")
            .arg(name)
            .arg(size.width())
            .arg(size.height())
            .arg(ImageLoader::kMaximumAspect);
    }
    if (shorter < ImageLoader::kMinimumSide) {
        return QCoreApplication::translate("ImageLoader",
                                           "“%1” is too small to melt (%2 × %3 pixels); Goopix needs at least %4 × %4.")
            .arg(name)
            .arg(size.width())
            .arg(size.height())
            .arg(ImageLoader::kMinimumSide);
    }
    return QString();
}

// The size the reader will decode at (set on it), or none with the reason in `error`; the file
// is not decoded.
std::optional<QSize> prepare(QImageReader &reader, QString *error, const QString &name)
{
    auto fail = [&](const QString &why) -> std::optional<QSize> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    // Pixels must stay as stored: the orientation travels beside them in the Image, and a reader
    // that also turned them would have the turn applied twice.
    reader.setAutoTransform(false);
    reader.setAllocationLimit(ImageLimits::allocationLimitMB());
    if (!reader.canRead()) {
        return fail(QCoreApplication::translate("ImageLoader", "“%1” is not a picture Goopix can open.").arg(name));
    }
    const QSize stored = reader.size();
    // Some formats give no size in the header; the checks are then skipped here and read() tests
    // the shape after decoding.
    if (stored.isValid()) {
        if (const QString why = unmeltable(name, stored); !why.isEmpty()) {
            return fail(why);
        }
        // The file's own size, not the decoded one: the full-resolution photo is kept and read whole.
        if (!ImageLimits::fits(stored)) {
            return fail(tooLarge(name, stored));
        }
    }
    // A JPEG decodes at M/8 of its size for a fraction of the cost: the smallest M that keeps
    // the longer side at or above the normalised size loses nothing.
    QSize decoded = stored;
    if (stored.isValid() && reader.format() == "jpeg") {
        // For 4000 × 3000, 1/8 gives 500 and 2/8 gives 1000, both under 1024, so 3/8 is chosen and
        // the decode size becomes 1500 × 1125. The + 7 rounds up as libjpeg does, which keeps this
        // size equal to what the decoder produces.
        const int eighths = JpegDecoder::scaleFor(std::max(stored.width(), stored.height()), ImageLoader::kNormalisedSide);
        if (eighths < 8) {
            decoded = QSize((stored.width() * eighths + 7) / 8, (stored.height() * eighths + 7) / 8);
            reader.setScaledSize(decoded);
        }
    }
    // An invalid size inside the optional still means success with the size unknown; only an empty
    // optional is a refusal.
    return decoded;
}

// Has three ways to the pixels: JpegDecoder for a JPEG that is to be reduced, a second Qt reader
// when that JPEG is CMYK, and the given reader for everything else. All three return unturned
// pixels with the same orientation.
std::optional<Image> read(QImageReader &reader, QString *error, const QString &name)
{
    const std::optional<QSize> decoded = prepare(reader, error, name);
    if (!decoded) {
        return std::nullopt;
    }
    // Taken before the JPEG branch, which reads the device to its end behind the reader's back.
    const ImageOrientation orientation = orientationFor(reader.transformation());
    const QSize stored = reader.size();
    // The reader's size() stays the stored size even after setScaledSize, so a difference means
    // prepare() chose a reduction.
    if (reader.format() == "jpeg" && decoded->isValid() && *decoded != stored) {
        // libjpeg-turbo's own scaled decode; Qt's reader (set to the same size) takes CMYK.
        QIODevice *device = reader.device();
        // Reading the header has moved the device, and the decoder needs the bytes from the start.
        // If the device cannot seek, control falls through to the reader below, which already has
        // the scaled size set.
        if (device && device->seek(0)) {
            const QByteArray bytes = device->readAll();
            QString why;
            bool cmyk = false;
            // Must be the same calculation as in prepare(), or the pixels would not have the size
            // announced by headerSize().
            const int eighths = JpegDecoder::scaleFor(std::max(stored.width(), stored.height()), ImageLoader::kNormalisedSide);
            if (std::optional<QImage> reduced = JpegDecoder::decode(bytes, eighths, &why, &cmyk)) {
                return Image(std::move(*reduced), orientation);
            }
            // Only CMYK earns a second attempt; a failure for any other reason, such as damaged
            // data, ends here with the decoder's message.
            if (!cmyk) {
                if (error) {
                    *error = QCoreApplication::translate("ImageLoader", "“%1” could not be read: %2.").arg(name, why);
                }
                return std::nullopt;
            }
            // QBuffer wants a pointer to a non-const array. The copy shares its data with `bytes`
            // until one is changed, and must outlive the buffer and reader that use it.
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            // A fresh reader is needed because the first one's device has been read to the end. It
            // gets the same settings, so a CMYK photo comes out unturned and at the same reduced
            // size.
            QImageReader cmykReader(&buffer, "jpeg");
            cmykReader.setAutoTransform(false);
            cmykReader.setAllocationLimit(ImageLimits::allocationLimitMB());
            cmykReader.setScaledSize(*decoded);
            QImage pixels;
            if (!cmykReader.read(&pixels) || pixels.isNull()) {
                if (error) {
                    *error = QCoreApplication::translate("ImageLoader", "“%1” could not be read: %2.")
                                 .arg(name, cmykReader.errorString());
                }
                return std::nullopt;
            }
            return Image(std::move(pixels), orientation);
        }
    }
    QImage pixels;
    // Reached by other formats, by JPEGs kept at full size and by devices that could not seek.
    if (!reader.read(&pixels) || pixels.isNull()) {
        if (error) {
            *error = QCoreApplication::translate("ImageLoader", "“%1” could not be read: %2.")
                         .arg(name, reader.errorString());
        }
        return std::nullopt;
    }
    // A format without a size in its header is checked once it is read.
    if (!decoded->isValid()) {
        if (const QString why = unmeltable(name, pixels.size()); !why.isEmpty()) {
            if (error) {
                *error = why;
            }
            return std::nullopt;
        }
    }
    return Image(std::move(pixels), orientation);
}

} // namespace

std::optional<Image> ImageLoader::load(const QString &path, QString *error)
{
    QFileInfo info(path);
    auto fail = [&](const QString &why) -> std::optional<Image> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    // Comes before the general file test, which a folder would also fail, so that it gets its own
    // message.
    if (info.isDir()) {
        return fail(QCoreApplication::translate("ImageLoader", "“%1” is a folder, not a picture.").arg(path));
    }
    if (!info.exists()) {
        return fail(QCoreApplication::translate("ImageLoader", "“%1” does not exist.").arg(path));
    }
    if (!info.isFile()) {
        // A named pipe or a device would keep the reader waiting, or reading, for ever.
        return fail(
            QCoreApplication::translate("ImageLoader", "“%1” is not a picture file but a device or a pipe.").arg(path));
    }
    QImageReader reader(path);
    std::optional<Image> image = read(reader, error, info.fileName());
    if (image) {
        // Stored as an absolute path, so it still points to the file if the working directory
        // changes later.
        image->setSourceFile(info.absoluteFilePath());
    }
    return image;
}

// Goes through the same checks and decoding as load(), but the picture has no source file, and
// messages call it “picture” for want of a name.
std::optional<Image> ImageLoader::loadFromData(const QByteArray &data, QString *error)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader, error, QStringLiteral("picture"));
}

std::optional<QSize> ImageLoader::headerSize(const QByteArray &data, QString *error)
{
    // Declared before the buffer and reader so that it is destroyed after them.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Shares prepare() with the loading path, so both accept and refuse alike. For a large JPEG
    // the answer is the reduced size, 1500 × 1125 for a 4000 × 3000 photo.
    return prepare(reader, error, QStringLiteral("picture"));
}

ImageOrientation ImageLoader::orientationForExif(int exif)
{
    // Has to agree with orientationFor(), which maps the same eight cases from Qt's flags. The
    // value 1 and anything outside 1..8 count as upright.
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
