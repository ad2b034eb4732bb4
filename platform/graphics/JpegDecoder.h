// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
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

    // Takes `rows.height()` rows from row `top` on (valid during the call only); false stops.
    using BandSink = std::function<bool(const QImage &rows, int top)>;
    // The whole picture as decode() gives it at scale eighths/8, handed on in bands of `bandRows`
    // rows so that it is never whole in memory. `size` is told the picture's size (at that scale)
    // before the first band, `iccProfile` gets its colour profile (empty without one). False with
    // a reason, as decode().
    static bool decodeInBands(const QByteArray &data, int bandRows, const std::function<bool(QSize size)> &size,
                              const BandSink &sink, QString *error = nullptr, bool *cmyk = nullptr,
                              QByteArray *iccProfile = nullptr, int eighths = 8);
    // The largest M in 1..8 for which M/8 of both sides (rounded up, as libjpeg does) is at most
    // `maxSide`; 1 when even an eighth is larger.
    static int scaleWithin(QSize size, int maxSide);
};
