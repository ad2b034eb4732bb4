// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/PictureExport.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/MeltStateStore.h"
#include "Classes/engine/PictureRenderer.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/StagedFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ExifFilter.h"
#include "platform/graphics/StreamingImageWriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QSettings>

namespace {

// Exports a melt to an image file from a mesh snapshot. run() picks the source pixels first: the
// kept photo streamed into the renderer, a scaled copy when it is too large, or the melt's saved
// texture when the photo cannot be read. It then draws the mesh over them into a QSaveFile, band
// by band for PNG and JPEG, as one image for WebP. Each failure or cancellation after the file is
// opened calls cancelWriting(), so the target path changes only at commit(). Progress runs from
// 0.05 through the tiles to 0.97, and a false answer stops the export.
QString tr(const char *text) { return QCoreApplication::translate("PictureExport", text); }

// The picture the melt's own texture holds, when no full-resolution photo is kept.
std::optional<QImage> texturePicture(const MeshSnapshot &mesh, QString *error)
{
    const auto texture = DocumentStore::readDataFromFile(MeltStateStore::textureFile());
    const PropertyList *data = texture ? texture->value(QStringLiteral("TextureData")) : nullptr;
    const QByteArray bytes = data ? data->toData() : QByteArray();
    if (bytes.size() != Goopix::kTextureBytes) {
        *error = QCoreApplication::translate("PictureExport", "The melt's picture could not be read.");
        return std::nullopt;
    }
    const QImage square(reinterpret_cast<const uchar *>(bytes.constData()), Goopix::kTextureSide, Goopix::kTextureSide,
                        QImage::Format_RGBA8888_Premultiplied);
    const Goopix::PictureArea area = Goopix::pictureAreaFor(Size{mesh.picture.width, mesh.picture.height}, mesh.grid);
    const QRect rect = QRectF(area.rect.x, area.rect.y, area.rect.width, area.rect.height).toAlignedRect()
                           .intersected(square.rect());
    // The layout stretches the picture over the grid's shape: it is given back its own, the
    // shorter side widened rather than any pixel lost.
    const QSize own = QSizeF(mesh.picture.width, mesh.picture.height).scaled(QSizeF(rect.size()), Qt::KeepAspectRatioByExpanding)
                          .toSize();
    const QImage picture = square.copy(rect).convertToFormat(QImage::Format_RGBA8888);
    return own.isEmpty() || own == picture.size() ? picture
                                                  : picture.scaled(own, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray writerFormat(PictureExport::Format format)
{
    switch (format) {
    case PictureExport::Format::Png: return "png";
    case PictureExport::Format::Jpeg: return "jpeg";
    case PictureExport::Format::WebP: return "webp";
    }
    return "png";
}

} // namespace

std::optional<PictureExport::Format> PictureExport::formatForPath(const QString &path)
{
    // Only the part after the last dot counts, in upper or lower case: “melt.v2.JPG” gives jpg.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return Format::Png;
    }
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return Format::Jpeg;
    }
    if (suffix == QLatin1String("webp")) {
        return Format::WebP;
    }
    return std::nullopt;
}

QString PictureExport::extension(Format format)
{
    switch (format) {
    case Format::Png: return QStringLiteral("png");
    case Format::Jpeg: return QStringLiteral("jpg");
    case Format::WebP: return QStringLiteral("webp");
    }
    return QStringLiteral("png");
}

PictureExport::Result PictureExport::run(const MeshSnapshot &mesh, const Options &options, const Progress &progress)
{
    Result result;
    auto fail = [&](const QString &message) {
        result.ok = false;
        result.message = message;
        return result;
    };
    auto cancelled = [&] {
        result.cancelled = true;
        result.message = tr("The export was cancelled; no file was written.");
        return result;
    };
    if (mesh.isEmpty()) {
        return fail(tr("There is no melt to export."));
    }
    QString error;
    const auto renderer = PictureRenderer::create(&error);
    if (!renderer) {
        return fail(error);
    }

    // The photo at full resolution, or the texture's picture with a word why. A photo that fits
    // the renderer goes to it part by part as it is decoded, so it is never whole in memory.
    QString why;
    KeptPhoto::Photo kept;
    const std::optional<QSize> keptSize = KeptPhoto::size(&why);
    if (keptSize) {
        // A photo larger than the renderer draws comes at the largest scale it takes (a JPEG still
        // in bands), with its own proportions.
        const int limit = renderer->maxPictureSide();
        QString uploadError;
        QSize delivered;
        result.fullResolution = KeptPhoto::read(
            [&](QSize size) {
                delivered = size;
                return renderer->beginPicture(size, &uploadError);
            },
            [&](const QImage &part, QPoint at) { return renderer->addPicturePart(part, at, &uploadError); }, &kept,
            &why, limit);
        if (!result.fullResolution && why.isEmpty()) {
            why = uploadError;
        }
        if (result.fullResolution && delivered != *keptSize) {
            why = tr("The photo is larger than the renderer can draw, so it was exported at %1 × %2 pixels.")
                      .arg(delivered.width()).arg(delivered.height());
        }
    }
    if (!result.fullResolution) {
        kept = KeptPhoto::Photo();
        const auto fallback = texturePicture(mesh, &error);
        if (!fallback) {
            return fail(error);
        }
        if (!renderer->setPicture(*fallback, &error)) {
            return fail(error);
        }
    }
    if (progress && !progress(0.05)) {
        return cancelled();
    }
    const QSize size = options.fitInto.isEmpty() ? renderer->pictureSize()
                                                 : renderer->pictureSize().scaled(options.fitInto, Qt::KeepAspectRatio);
    auto drawn = [&](int done, int total) { return !progress || progress(0.05 + 0.9 * done / total); };

    QSaveFile file(options.path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(tr("“%1” could not be written: %2.").arg(options.path, file.errorString()));
    }
    // Encoders and QSaveFile give a full disk no name of its own ("Unknown error").
    auto plainReason = [&](const QString &reason) {
        return StagedFile::diskIsFull(options.path) ? tr("the disk is full") : reason;
    };
    auto writeFailed = [&](const QString &reason) {
        const QString why = plainReason(reason);
        file.cancelWriting();
        return fail(tr("“%1” could not be written: %2.").arg(options.path, why));
    };
    // Qt's writers give a new picture this resolution; the streamed files say the same.
    const QImage probe(1, 1, QImage::Format_RGB32);
    if (options.format != Format::WebP) {
        // PNG and JPEG are written band by band as the tiles are drawn: neither the picture nor
        // the file is ever whole in memory.
        StreamingImageWriter writer;
        StreamingImageWriter::Settings settings;
        settings.format = options.format == Format::Png ? StreamingImageWriter::Format::Png
                                                        : StreamingImageWriter::Format::Jpeg;
        settings.size = size;
        settings.quality = options.quality;
        settings.colorSpace = kept.colorSpace;
        // The camera, the date and the colour profile go along; the original's thumbnail never
        // does, nor its position unless the user asked for that.
        settings.exif = ExifFilter::forExport(
            kept.exif, UserDefaults::open()->value(QLatin1String(ExifFilter::kKeepLocationKey), false).toBool());
        settings.dotsPerMeterX = probe.dotsPerMeterX();
        settings.dotsPerMeterY = probe.dotsPerMeterY();
        QString encodeError;
        if (!writer.open(&file, settings, &encodeError)) {
            return writeFailed(encodeError);
        }
        error.clear();
        const bool written = renderer->renderBands(mesh, size, [&](const QImage &rows, int) {
            return writer.writeRows(rows, &encodeError);
        }, drawn, &error);
        if (!written) {
            // The writer's failure stops the drawing: it is the one to tell.
            if (!encodeError.isEmpty()) {
                return writeFailed(encodeError);
            }
            if (!error.isEmpty()) {
                file.cancelWriting();
                return fail(error);
            }
            file.cancelWriting();
            return cancelled();
        }
        renderer->releasePicture();
        if (!writer.finish(&encodeError)) {
            return writeFailed(encodeError);
        }
    } else {
        std::optional<QImage> melted = renderer->render(mesh, size, drawn, &error);
        if (!melted) {
            file.cancelWriting();
            return error.isEmpty() ? cancelled() : fail(error);
        }
        renderer->releasePicture();
        QImage out = std::move(*melted);
        melted.reset();
        if (kept.colorSpace.isValid()) {
            out.setColorSpace(kept.colorSpace);
        }
        QImageWriter writer(&file, writerFormat(options.format));
        writer.setQuality(options.quality);
        if (!writer.write(out)) {
            if (StagedFile::diskIsFull(options.path)) {
                return writeFailed(QString());
            }
            const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QString();
            file.cancelWriting();
            return reason.isEmpty() ? fail(tr("The picture could not be encoded: %1.").arg(writer.errorString()))
                                    : fail(tr("“%1” could not be written: %2.").arg(options.path, reason));
        }
    }
    if (progress && !progress(0.97)) {
        file.cancelWriting();
        return cancelled();
    }
    // What the writers left in the file's buffer goes to the disk here, where a full disk shows:
    // commit() alone was seen to report a small file that never reached the disk as written.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        return writeFailed(file.errorString());
    }
    if (!file.commit()) {
        return writeFailed(file.errorString());
    }
    result.ok = true;
    result.size = size;
    if (!result.fullResolution) {
        result.message = tr("No full-resolution photo is kept for this melt, so it was exported at %1 × %2 pixels. %3")
                             .arg(size.width()).arg(size.height()).arg(why).trimmed();
    } else if (!why.isEmpty()) {
        result.message = why;
    }
    return result;
}
