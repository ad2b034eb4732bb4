// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// Decodes a JPEG with libjpeg-turbo at an M/8 scale of its DCT, which costs only the pixels it
// produces: the cheapest way to a picture of a given size.
class JpegDecoder {
public:
    // The smallest M in 1..8 for which M/8 of the longer side still reaches minimumLonger.
    static int scaleFor(int longerSide, int minimumLonger);
    // The picture at scale M/8 (sides rounded up), as RGB32; none, with a reason, when the data
    // is damaged, or (with *cmyk set) when its colours are CMYK, which libjpeg leaves to the caller.
    static std::optional<QImage> decode(const QByteArray &data, int eighths, QString *error = nullptr,
                                        bool *cmyk = nullptr);
};
