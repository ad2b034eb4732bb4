// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/JpegDecoder.h"

#include <QCoreApplication>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void exitWithError(j_common_ptr info)
{
    auto *errors = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void ignoreMessage(j_common_ptr) {}

// libjpeg's errors end in a jump back to the caller's setjmp, with their message.
void catchErrors(jpeg_decompress_struct &info, ErrorManager &errors)
{
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = exitWithError;
    errors.base.output_message = ignoreMessage;
    errors.message[0] = '\0';
}

bool fail(jpeg_decompress_struct &info, QString *error, const QString &why)
{
    jpeg_destroy_decompress(&info);
    if (error) {
        *error = why;
    }
    return false;
}

// Reads the header of the JPEG in data and asks for B, G, R, X in memory (QImage's RGB32 on a
// little-endian machine, and A, R, G, B words on a big-endian one). CMYK is refused: Qt's reader
// takes those. Called after the caller's setjmp, which libjpeg's errors jump back to.
bool readHeader(jpeg_decompress_struct &info, const QByteArray &data, bool keepIcc, QString *error, bool *cmyk)
{
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    if (keepIcc) {
        jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    }
    jpeg_read_header(&info, TRUE);
    const bool isCmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        *cmyk = isCmyk;
    }
    if (isCmyk) {
        return fail(info, error, QCoreApplication::translate("JpegDecoder", "CMYK colours"));
    }
    info.out_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    return true;
}

} // namespace

int JpegDecoder::scaleFor(int longerSide, int minimumLonger)
{
    for (int eighths = 1; eighths < 8; ++eighths) {
        // libjpeg rounds the scaled sides up.
        if ((static_cast<long long>(longerSide) * eighths + 7) / 8 >= minimumLonger) {
            return eighths;
        }
    }
    return 8;
}

int JpegDecoder::scaleWithin(QSize size, int maxSide)
{
    const long long longer = std::max(size.width(), size.height());
    for (int eighths = 8; eighths > 1; --eighths) {
        if ((longer * eighths + 7) / 8 <= maxSide) {
            return eighths;
        }
    }
    return 1;
}

std::optional<QImage> JpegDecoder::decode(const QByteArray &data, int eighths, QString *error, bool *cmyk)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    catchErrors(info, errors);
    // Everything the jump may skip is made before it, so nothing leaks past a longjmp.
    QImage image;
    if (setjmp(errors.jump)) {
        fail(info, error, QString::fromLocal8Bit(errors.message));
        return std::nullopt;
    }
    if (!readHeader(info, data, false, error, cmyk)) {
        return std::nullopt;
    }
    info.scale_num = static_cast<unsigned int>(eighths);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        fail(info, error, QCoreApplication::translate("JpegDecoder", "out of memory"));
        return std::nullopt;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

bool JpegDecoder::decodeInBands(const QByteArray &data, int bandRows, const std::function<bool(QSize size)> &size,
                                const BandSink &sink, QString *error, bool *cmyk, QByteArray *iccProfile,
                                int eighths)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    catchErrors(info, errors);
    // Everything the jump may skip is made before it, so nothing leaks past a longjmp; the
    // callers' code runs outside it (between libjpeg's calls), and a stop is a plain return.
    QImage band;
    JOCTET *icc = nullptr;
    unsigned int iccLength = 0;
    bool stopped = false;
    if (setjmp(errors.jump)) {
        return fail(info, error, QString::fromLocal8Bit(errors.message));
    }
    if (!readHeader(info, data, iccProfile != nullptr, error, cmyk)) {
        return false;
    }
    if (iccProfile) {
        iccProfile->clear();
        if (jpeg_read_icc_profile(&info, &icc, &iccLength)) {
            *iccProfile = QByteArray(reinterpret_cast<const char *>(icc), static_cast<qsizetype>(iccLength));
        }
        std::free(icc);
        icc = nullptr;
    }
    info.scale_num = static_cast<unsigned int>(std::clamp(eighths, 1, 8));
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    band = QImage(width, std::min(std::max(1, bandRows), height), QImage::Format_RGB32);
    if (band.isNull()) {
        return fail(info, error, QCoreApplication::translate("JpegDecoder", "out of memory"));
    }
    stopped = size && !size(QSize(width, height));
    while (!stopped && info.output_scanline < info.output_height) {
        const int top = static_cast<int>(info.output_scanline);
        const int rows = std::min(band.height(), height - top);
        for (int y = 0; y < rows; ++y) {
            JSAMPROW row = band.scanLine(y);
            jpeg_read_scanlines(&info, &row, 1);
        }
        // The last band's rows, without a copy.
        stopped = !sink(rows == band.height() ? band
                                              : QImage(band.constBits(), width, rows, band.bytesPerLine(), band.format()),
                        top);
    }
    if (stopped) {
        jpeg_abort_decompress(&info);
    } else {
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return !stopped;
}
