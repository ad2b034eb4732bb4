// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/GifAnimationWriter.h"

#include <QCoreApplication>

#include <gif_lib.h>
#include <libimagequant.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

int writeToFile(GifFileType *gif, const GifByteType *data, int length)
{
    auto *file = static_cast<QFile *>(gif->UserData);
    return static_cast<int>(file->write(reinterpret_cast<const char *>(data), length));
}

struct ImageDeleter {
    void operator()(liq_image *image) const { liq_image_destroy(image); }
};
struct ResultDeleter {
    void operator()(liq_result *result) const { liq_result_destroy(result); }
};
using ImagePtr = std::unique_ptr<liq_image, ImageDeleter>;
using ResultPtr = std::unique_ptr<liq_result, ResultDeleter>;

std::vector<unsigned char> rgbOf(const liq_palette *palette)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(palette->count * 3);
    for (unsigned int k = 0; k < palette->count; ++k) {
        rgb.push_back(palette->entries[k].r);
        rgb.push_back(palette->entries[k].g);
        rgb.push_back(palette->entries[k].b);
    }
    return rgb;
}

// The PSNR of the indexed picture against the frame it stands for, over RGB.
double psnrOf(const QImage &frame, const std::vector<unsigned char> &indices, const liq_palette *palette)
{
    double sum = 0.0;
    const int w = frame.width();
    for (int y = 0; y < frame.height(); ++y) {
        const uchar *row = frame.constScanLine(y);
        const unsigned char *index = indices.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const liq_color &c = palette->entries[index[x]];
            const double dr = row[4 * x] - c.r;
            const double dg = row[4 * x + 1] - c.g;
            const double db = row[4 * x + 2] - c.b;
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * w * frame.height());
    return mse <= 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

ColorMapObject *colorMapOf(const std::vector<unsigned char> &rgb)
{
    const int count = static_cast<int>(rgb.size() / 3);
    int size = 2;
    while (size < count) {
        size *= 2;
    }
    ColorMapObject *map = GifMakeMapObject(size, nullptr);
    if (!map) {
        return nullptr;
    }
    for (int k = 0; k < size; ++k) {
        GifColorType &c = map->Colors[k];
        c.Red = k < count ? rgb[3 * k] : 0;
        c.Green = k < count ? rgb[3 * k + 1] : 0;
        c.Blue = k < count ? rgb[3 * k + 2] : 0;
    }
    return map;
}

} // namespace

GifAnimationWriter::GifAnimationWriter(const AnimationSettings &settings) : AnimationWriter(settings) {}

GifAnimationWriter::~GifAnimationWriter()
{
    if (mGif) {
        int ignored = 0;
        EGifCloseFile(mGif, &ignored);
    }
    if (mShared) {
        liq_result_destroy(mShared);
    }
    if (mAttributes) {
        liq_attr_destroy(mAttributes);
    }
}

void GifAnimationWriter::addSample(const QImage &frame)
{
    if (frame.size() == settings().size && static_cast<int>(mSamples.size()) < samplesWanted()) {
        mSamples.push_back(asRgbx(frame));
    }
}

QString GifAnimationWriter::gifError(int code) const
{
    if (code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL) {
        return const_cast<GifAnimationWriter *>(this)->output().writeFailure();
    }
    const char *text = GifErrorString(code);
    return QCoreApplication::translate("AnimationWriter", "the GIF encoder failed: %1")
        .arg(QString::fromUtf8(text ? text : "unknown error"));
}

bool GifAnimationWriter::choosePalette(QString *error)
{
    if (mSamples.empty()) {
        return true;
    }
    // One sample at a time is turned into libimagequant's working form (16 bytes a pixel), so
    // that memory holds a couple of frames, not all the samples at once.
    auto imageOf = [this](const QImage &sample) {
        return ImagePtr(liq_image_create_rgba(mAttributes, sample.constBits(), sample.width(), sample.height(), 0));
    };
    liq_histogram *histogram = liq_histogram_create(mAttributes);
    for (const QImage &sample : mSamples) {
        ImagePtr image = imageOf(sample);
        if (!image || liq_histogram_add_image(histogram, mAttributes, image.get()) != LIQ_OK) {
            liq_histogram_destroy(histogram);
            *error =
                QCoreApplication::translate("AnimationWriter", "the GIF palette could not be made (out of memory?)");
            return false;
        }
    }
    liq_result *shared = nullptr;
    const liq_error quantized = liq_histogram_quantize(histogram, mAttributes, &shared);
    liq_histogram_destroy(histogram);
    if (quantized != LIQ_OK) {
        *error = QCoreApplication::translate("AnimationWriter", "the GIF palette could not be made (error %1)")
                     .arg(quantized);
        return false;
    }
    ResultPtr sharedResult(shared);
    liq_set_dithering_level(shared, 1.0f);

    double sharedSum = 0.0;
    double ownSum = 0.0;
    for (const QImage &sample : mSamples) {
        ImagePtr image = imageOf(sample);
        if (!image) {
            *error =
                QCoreApplication::translate("AnimationWriter", "the GIF palette could not be made (out of memory?)");
            return false;
        }
        liq_write_remapped_image(shared, image.get(), mIndices.data(), mIndices.size());
        sharedSum += psnrOf(sample, mIndices, liq_get_palette(shared));
        liq_result *own = nullptr;
        if (liq_image_quantize(image.get(), mAttributes, &own) == LIQ_OK) {
            ResultPtr ownResult(own);
            liq_set_dithering_level(own, 1.0f);
            liq_write_remapped_image(own, image.get(), mIndices.data(), mIndices.size());
            ownSum += psnrOf(sample, mIndices, liq_get_palette(own));
        }
    }
    mSharedPsnr = sharedSum / static_cast<double>(mSamples.size());
    mOwnPsnr = ownSum / static_cast<double>(mSamples.size());
    mSamples.clear();
    mSamples.shrink_to_fit();
    if (mOwnPsnr - mSharedPsnr <= kSharedPaletteMarginDb) {
        mShared = sharedResult.release();
        mGlobalPalette = rgbOf(liq_get_palette(mShared));
    }
    return true;
}

bool GifAnimationWriter::start(QString *error)
{
    const QSize size = settings().size;
    mIndices.assign(static_cast<size_t>(size.width()) * size.height(), 0);
    mAttributes = liq_attr_create();
    if (!mAttributes) {
        *error =
            QCoreApplication::translate("AnimationWriter", "the GIF palette maker could not start (out of memory?)");
        return false;
    }
    liq_set_max_colors(mAttributes, 256);
    liq_set_speed(mAttributes, kSpeed);
    if (!choosePalette(error)) {
        return false;
    }

    int code = 0;
    mGif = EGifOpen(&output().file(), writeToFile, &code);
    if (!mGif) {
        *error = gifError(code);
        return false;
    }
    EGifSetGifVersion(mGif, true);
    ColorMapObject *global = mShared ? colorMapOf(mGlobalPalette) : nullptr;
    const int put = EGifPutScreenDesc(mGif, size.width(), size.height(), 8, 0, global);
    GifFreeMapObject(global);
    if (put != GIF_OK) {
        *error = gifError(mGif->Error);
        return false;
    }
    // Loop forever: the NETSCAPE2.0 application extension with a loop count of 0.
    static const unsigned char kLoop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(mGif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(mGif, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(mGif, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(mGif) != GIF_OK) {
        *error = gifError(mGif->Error);
        return false;
    }
    return true;
}

bool GifAnimationWriter::writeFrame(liq_result *result, const QImage &frame, bool local, QString *error)
{
    const liq_palette *palette = liq_get_palette(result);
    // Delays count hundredths of a second; rounding each instant keeps the total exact.
    const int fps = settings().framesPerSecond;
    const int delay = static_cast<int>(std::lround((mFrames + 1) * 100.0 / fps) - std::lround(mFrames * 100.0 / fps));
    GraphicsControlBlock control;
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(mGif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK) {
        *error = gifError(mGif->Error);
        return false;
    }
    ColorMapObject *map = local ? colorMapOf(rgbOf(palette)) : nullptr;
    const int put = EGifPutImageDesc(mGif, 0, 0, frame.width(), frame.height(), false, map);
    GifFreeMapObject(map);
    if (put != GIF_OK || EGifPutLine(mGif, mIndices.data(), static_cast<int>(mIndices.size())) != GIF_OK) {
        *error = gifError(mGif->Error);
        return false;
    }
    return true;
}

bool GifAnimationWriter::addFrame(const QImage &frame, QString *error)
{
    if (!checkFrame(frame, error)) {
        return false;
    }
    const QImage rgbx = asRgbx(frame);
    ImagePtr image(liq_image_create_rgba(mAttributes, rgbx.constBits(), rgbx.width(), rgbx.height(), 0));
    if (!image) {
        *error = QCoreApplication::translate("AnimationWriter", "the GIF palette maker failed (out of memory?)");
        return false;
    }
    bool ok = false;
    if (mShared) {
        if (liq_write_remapped_image(mShared, image.get(), mIndices.data(), mIndices.size()) != LIQ_OK) {
            *error = QCoreApplication::translate("AnimationWriter", "the GIF palette maker failed to map a frame");
            return false;
        }
        // Remapping may refine the palette; a frame whose palette moved carries its own.
        const bool moved = rgbOf(liq_get_palette(mShared)) != mGlobalPalette;
        ok = writeFrame(mShared, rgbx, moved, error);
    } else {
        liq_result *own = nullptr;
        if (liq_image_quantize(image.get(), mAttributes, &own) != LIQ_OK) {
            *error = QCoreApplication::translate("AnimationWriter", "the GIF palette maker failed on a frame");
            return false;
        }
        ResultPtr result(own);
        liq_set_dithering_level(own, 1.0f);
        if (liq_write_remapped_image(own, image.get(), mIndices.data(), mIndices.size()) != LIQ_OK) {
            *error = QCoreApplication::translate("AnimationWriter", "the GIF palette maker failed to map a frame");
            return false;
        }
        ok = writeFrame(own, rgbx, true, error);
    }
    if (ok) {
        ++mFrames;
    }
    return ok;
}

bool GifAnimationWriter::complete(QString *error)
{
    if (mFrames == 0) {
        *error = QCoreApplication::translate("AnimationWriter", "the animation has no frames");
        return false;
    }
    int code = 0;
    const int closed = EGifCloseFile(mGif, &code);
    mGif = nullptr;
    if (closed != GIF_OK) {
        *error = gifError(code);
        return false;
    }
    QFile &file = output().file();
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        *error = output().writeFailure();
        return false;
    }
    return true;
}
