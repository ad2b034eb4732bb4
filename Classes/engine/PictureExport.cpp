// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/PictureExport.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/PictureRenderer.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/graphics/ExifBlock.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("PictureExport", text); }

// The picture the melt's own texture holds, when no full-resolution photo is kept.
std::optional<QImage> texturePicture(const MeshSnapshot &mesh, QString *error)
{
    const auto texture = DocumentStore::readDataFromFile(QStringLiteral("temp_meltingData.dat"));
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
    return square.copy(rect).convertToFormat(QImage::Format_RGBA8888);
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

    // The photo at full resolution, or the texture's picture with a word why.
    QString why;
    QImage picture;
    QColorSpace colorSpace;
    QByteArray exif;
    if (auto photo = KeptPhoto::load(&why)) {
        picture = std::move(photo->pixels);
        colorSpace = photo->colorSpace;
        exif = photo->exif;
        result.fullResolution = true;
    } else {
        QString error;
        const auto fallback = texturePicture(mesh, &error);
        if (!fallback) {
            return fail(error);
        }
        picture = *fallback;
    }
    if (progress && !progress(0.05)) {
        return cancelled();
    }

    QString error;
    const auto renderer = PictureRenderer::create(&error);
    if (!renderer) {
        return fail(error);
    }
    if (picture.width() > renderer->maxPictureSide() || picture.height() > renderer->maxPictureSide()) {
        picture = picture.scaled(renderer->maxPictureSide(), renderer->maxPictureSide(), Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        why = tr("The photo is larger than the renderer can draw, so it was exported at %1 × %2 pixels.")
                  .arg(picture.width()).arg(picture.height());
    }
    const QSize size = picture.size();
    if (!renderer->setPicture(picture, &error)) {
        return fail(error);
    }
    picture = QImage(); // the renderer holds its own copy
    std::optional<QImage> melted = renderer->render(mesh, size, [&](int done, int total) {
        return !progress || progress(0.05 + 0.75 * done / total);
    }, &error);
    if (!melted) {
        return error.isEmpty() ? cancelled() : fail(error);
    }
    renderer->releasePicture();

    QImage out = std::move(*melted);
    melted.reset();
    if (colorSpace.isValid()) {
        out.setColorSpace(colorSpace);
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, writerFormat(options.format));
        if (options.format != Format::Png) {
            writer.setQuality(options.quality);
        }
        if (!writer.write(out)) {
            return fail(tr("The picture could not be encoded: %1.").arg(writer.errorString()));
        }
    }
    out = QImage();
    if (options.format != Format::WebP) {
        bytes = ExifBlock::insertIntoFile(bytes, exif);
    }
    if (progress && !progress(0.95)) {
        return cancelled();
    }

    QSaveFile file(options.path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(tr("“%1” could not be written: %2.").arg(options.path, file.errorString()));
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(tr("“%1” could not be written: %2.").arg(options.path, reason));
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
