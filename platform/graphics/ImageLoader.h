// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/Image.h"

#include <QString>

#include <optional>

// Reads a picture file with its orientation tag. Big JPEGs are decoded at a DCT-reduced size that
// still covers the size the engine normalises to. A file that is not a picture, is damaged or
// would decode past the pixel budget gives an error message and no picture.
class ImageLoader {
public:
    // Longest side the engine keeps; decoding never goes below it.
    static constexpr int kNormalisedSide = 1024;
    // Largest decode allowed, in megabytes of pixels.
    static constexpr int kAllocationLimitMB = 512;

    static std::optional<Image> load(const QString &path, QString *error = nullptr);
    static std::optional<Image> loadFromData(const QByteArray &data, QString *error = nullptr);

    // The EXIF orientation value (1..8) for a tag, and back.
    static ImageOrientation orientationForExif(int exif);
};
