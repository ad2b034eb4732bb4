// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
class QImage;

// Writes a PNG or a JPEG row band by row band as the rows are made, so that a large picture is
// never whole in memory. The file carries what Qt's own writers put there for an opaque picture
// (the colour profile, the resolution; JPEG: the same baseline settings at the quality given),
// and the EXIF block where the format has a place for it.
class StreamingImageWriter {
public:
    enum class Format { Png, Jpeg };
    struct Settings {
        Format format = Format::Png;
        QSize size;
        // 0–100, JPEG only.
        int quality = 92;
        QColorSpace colorSpace;
        // The TIFF structure after "Exif\0\0"; left out when empty or too large for the format.
        QByteArray exif;
        int dotsPerMeterX = 0;
        int dotsPerMeterY = 0;
    };

    StreamingImageWriter();
    ~StreamingImageWriter();
    StreamingImageWriter(const StreamingImageWriter &) = delete;
    StreamingImageWriter &operator=(const StreamingImageWriter &) = delete;

    // Writes the header to `device`, which must stay open until finish(); false with a reason.
    bool open(QIODevice *device, const Settings &settings, QString *error = nullptr);
    // The next rows, top to bottom, as Format_RGB32 of the picture's width.
    bool writeRows(const QImage &rows, QString *error = nullptr);
    // Ends the file once every row is written.
    bool finish(QString *error = nullptr);

private:
    struct Png;
    struct Jpeg;
    std::unique_ptr<Png> mPng;
    std::unique_ptr<Jpeg> mJpeg;
    Settings mSettings;
    int mRowsWritten = 0;
};
