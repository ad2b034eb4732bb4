// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/Image.h"

#include <QSize>
#include <QString>

#include <optional>

// Reads a picture file with its orientation tag. Big JPEGs are decoded at a DCT-reduced size that
// still covers the size the engine normalises to. A file that is not a picture, is damaged, is
// too small or too narrow to melt, or holds more pixels than ImageLimits allows (whatever its
// format, and however small a JPEG would decode) gives an error message
// and no picture; the size is checked from the file's header, before anything is decoded.
class ImageLoader {
public:
    // Longest side the engine keeps; decoding never goes below it.
    static constexpr int kNormalisedSide = 1024;
    // A picture needs this many pixels on its shorter side, and its longer side may be at most
    // this many times its shorter one; beyond, its area on the grid would shrink to nothing.
    static constexpr int kMinimumSide = 4;
    static constexpr int kMaximumAspect = 64;

    static std::optional<Image> load(const QString &path, QString *error = nullptr);
    static std::optional<Image> loadFromData(const QByteArray &data, QString *error = nullptr);
    // What load() decides from the header alone, without decoding: the size it would decode at
    // (invalid when the format's header gives none), or none with the reason.
    static std::optional<QSize> headerSize(const QByteArray &data, QString *error = nullptr);

    // The EXIF orientation value (1..8) for a tag, and back.
    static ImageOrientation orientationForExif(int exif);
};
