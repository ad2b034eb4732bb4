// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG decoder in bands on any bytes, at any of its scales and band heights: it never
// crashes, the bands come in order, whole rows of the size it announced, and together they are
// the picture the whole decode gives.
#include "FuzzCheck.h"
#include "platform/graphics/JpegDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
// Pictures larger than this are refused at their size: the fuzzer looks for faults, not memory.
constexpr qint64 kMaxPixels = 4 << 20;
// Up to this size the bands are put together and checked against the whole decode.
constexpr qint64 kComparedPixels = 1 << 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The first byte: the scale in eighths and the band height.
    const int eighths = 1 + (data[0] & 7);
    const int bandRows = 1 + (data[0] >> 3);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    QSize told;
    bool refused = false;
    int next = 0;
    QImage whole;
    QString error;
    bool cmyk = false;
    QByteArray icc;
    const bool decoded = JpegDecoder::decodeInBands(
        bytes, bandRows,
        [&](QSize picture) {
            FUZZ_CHECK(!told.isValid());
            FUZZ_CHECK(picture.width() > 0 && picture.height() > 0);
            told = picture;
            refused = qint64(picture.width()) * picture.height() > kMaxPixels;
            if (!refused && qint64(picture.width()) * picture.height() <= kComparedPixels) {
                whole = QImage(picture, QImage::Format_RGB32);
            }
            return !refused;
        },
        [&](const QImage &rows, int top) {
            FUZZ_CHECK(told.isValid());
            FUZZ_CHECK(top == next);
            FUZZ_CHECK(rows.width() == told.width());
            FUZZ_CHECK(rows.height() > 0 && rows.height() <= bandRows);
            FUZZ_CHECK(top + rows.height() <= told.height());
            if (!whole.isNull()) {
                const QImage band = rows.convertToFormat(QImage::Format_RGB32);
                for (int y = 0; y < band.height(); ++y) {
                    std::memcpy(whole.scanLine(top + y), band.constScanLine(y), size_t(band.width()) * 4);
                }
            }
            next = top + rows.height();
            return true;
        },
        &error, &cmyk, &icc, eighths);
    if (!decoded) {
        FUZZ_CHECK(refused || !error.isEmpty() || cmyk);
        return 0;
    }
    FUZZ_CHECK(told.isValid() && next == told.height());
    if (!whole.isNull()) {
        // The same bytes decoded whole at the same scale: the same picture.
        const auto once = JpegDecoder::decode(bytes, eighths);
        FUZZ_CHECK(once.has_value());
        FUZZ_CHECK(once->size() == told);
        FUZZ_CHECK(once->convertToFormat(QImage::Format_RGB32) == whole);
    }
    return 0;
}
