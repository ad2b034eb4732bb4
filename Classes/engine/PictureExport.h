// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/MeshSnapshot.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// Writes the melted picture at the full resolution of the kept photo (without one, at the
// resolution of the melt's own texture, and says so) as PNG, JPEG or WebP. The mesh is drawn
// over the photo's own pixels offscreen, the source's colour profile and EXIF data go along
// where the format carries them, and the file appears whole or not at all.
class PictureExport {
public:
    enum class Format { Png, Jpeg, WebP };
    // Every format, in the order the export dialog offers them.
    static constexpr Format kAll[] = {Format::Png, Format::Jpeg, Format::WebP};
    struct Options {
        QString path;
        Format format = Format::Png;
        // 0–100, for JPEG and lossy WebP.
        int quality = 92;
        // Drawn this large, in the picture's shape, to fill the box (a printed page's pixels);
        // empty: at the picture's own size.
        QSize fitInto;
    };
    struct Result {
        bool ok = false;
        bool cancelled = false;
        // What the user is told, in plain words; empty when there is nothing to add.
        QString message;
        QSize size;
        bool fullResolution = false;
    };
    // Told how far the export is, 0 to 1; returns false to cancel.
    using Progress = std::function<bool(double done)>;

    // The format that a file name asks for, by its extension.
    static std::optional<Format> formatForPath(const QString &path);
    static QString extension(Format format);

    // The whole export, on the calling thread (a worker thread: it makes its own GL context).
    static Result run(const MeshSnapshot &mesh, const Options &options, const Progress &progress = {});
};
