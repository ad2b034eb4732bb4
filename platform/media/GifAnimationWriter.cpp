// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/GifAnimationWriter.h"

#include <QCoreApplication>

#include <gif_lib.h>
#include <libimagequant.h>

#include <QRect>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Turns frames into a looping GIF in three stages: choosing palettes, mapping pixels to palette
// indices on worker threads, and writing the results from the caller's thread. Samples must arrive
// before start(), which decides between a shared palette and palettes per frame and writes the
// file's header. addFrame() then queues a future for the frame, and writeNext() takes futures from
// the front of that queue, so frames reach giflib in the order they were given. complete() empties
// the queue and closes the file. A null mShared means that frames bring their own palettes.
int writeToFile(GifFileType *gif, const GifByteType *data, int length)
{
    // The pointer comes from EGifOpen() in start(). giflib compares the returned count with the
    // length it asked for, so a short write or QFile's -1 becomes its write error.
    auto *file = static_cast<QFile *>(gif->UserData);
    return static_cast<int>(file->write(reinterpret_cast<const char *>(data), length));
}

// These deleters let the early error returns below free libimagequant's objects without cleanup
// code at each one.
struct ImageDeleter {
    void operator()(liq_image *image) const { liq_image_destroy(image); }
};
struct ResultDeleter {
    void operator()(liq_result *result) const { liq_result_destroy(result); }
};
using ImagePtr = std::unique_ptr<liq_image, ImageDeleter>;
using ResultPtr = std::unique_ptr<liq_result, ResultDeleter>;

// The triples are a copy because the palette belongs to its liq_result, which may be destroyed
// before the frame is written. A flat vector also lets writeFrame() compare two palettes with one
// operator.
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
        // Pixels are read as four bytes with red first, so the frame must have been through
        // asRgbx(), as the samples have.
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
    // A mean squared error of 65.025 gives 10 · log10(65025 / 65.025) = 30 dB. An exact match
    // would divide by zero and counts as 99 dB instead.
    return mse <= 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The caller owns the map and frees it with GifFreeMapObject().
ColorMapObject *colorMapOf(const std::vector<unsigned char> &rgb)
{
    const int count = static_cast<int>(rgb.size() / 3);
    // GIF colour tables hold a power of two of entries, and giflib refuses other sizes. Five
    // colours give a table of 8, the last three black; no index points at that padding.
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

// The smallest rectangle outside which two frames' indices are the same; empty when they are.
QRect changedRect(const std::vector<unsigned char> &before, const std::vector<unsigned char> &after, int w, int h)
{
    // The bounds start inside out, so the first differing row sets all four, and a bottom still at
    // -1 means that no row differed.
    int top = h;
    int bottom = -1;
    int left = w;
    int right = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char *a = before.data() + static_cast<size_t>(y) * w;
        const unsigned char *b = after.data() + static_cast<size_t>(y) * w;
        // Skipping equal rows also bounds the two scans below: they have no limit of their own and
        // stop only because the row holds a difference.
        if (std::memcmp(a, b, static_cast<size_t>(w)) == 0) {
            continue;
        }
        top = std::min(top, y);
        bottom = y;
        int first = 0;
        while (a[first] == b[first]) {
            ++first;
        }
        int last = w - 1;
        while (a[last] == b[last]) {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
    }
    // Differences in rows 2 to 5 and columns 3 to 7 give QRect(3, 2, 5, 4).
    return bottom < 0 ? QRect() : QRect(left, top, right - left + 1, bottom - top + 1);
}

} // namespace

GifAnimationWriter::GifAnimationWriter(const AnimationSettings &settings) : AnimationWriter(settings) {}

GifAnimationWriter::~GifAnimationWriter()
{
    mRemapping.clear(); // waits for the frames being remapped, which use what follows
    for (liq_result *remapper : mRemappers) {
        liq_result_destroy(remapper);
    }
    // mGif is still set here only if complete() did not get as far as closing it. Closing may
    // write through writeToFile(), so the output's file must still exist.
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

// Samples of another size are dropped because choosePalette() maps them into mIndices, which is
// sized for the settings' picture.
void GifAnimationWriter::addSample(const QImage &frame)
{
    if (frame.size() == settings().size && static_cast<int>(mSamples.size()) < samplesWanted()) {
        mSamples.push_back(asRgbx(frame));
    }
}

QString GifAnimationWriter::gifError(int code) const
{
    // For write errors the output gives the better message, since it can tell a full disk from
    // other causes.
    if (code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL) {
        return const_cast<GifAnimationWriter *>(this)->output().writeFailure();
    }
    const char *text = GifErrorString(code);
    return QCoreApplication::translate("AnimationWriter", "the GIF encoder failed: %1")
        .arg(QString::fromUtf8(text ? text : "unknown error"));
}

// Makes one palette from all the samples, then maps each sample with it and with a palette of its
// own, and compares the mean PSNR of the two. Choosing the shared palette sets mShared; otherwise
// it stays null.
bool GifAnimationWriter::choosePalette(QString *error)
{
    // Without samples there is nothing to compare: mShared stays null, frames get their own
    // palettes and both PSNR values stay 0.
    if (mSamples.empty()) {
        return true;
    }
    // One sample at a time is turned into libimagequant's working form (16 bytes a pixel), so
    // that memory holds a couple of frames, not all the samples at once.
    auto imageOf = [this](const QImage &sample) {
        // libimagequant keeps a pointer to these pixels instead of copying them, so the sample
        // must outlive the image. The final 0 selects the library's default gamma.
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
    // Holds the result until the choice is made, so that an error return or a choice of own
    // palettes frees it.
    ResultPtr sharedResult(shared);
    // Full dithering is set here, for the samples' own palettes and for the real frames alike, so
    // the comparison measures what will be written.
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
        // mIndices is only scratch space for these measurements. The palette is read after the
        // mapping, because libimagequant may still adjust it while remapping.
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
    // The samples have served their purpose; shrink_to_fit() gives the vector's storage back
    // before frames start to queue.
    mSamples.clear();
    mSamples.shrink_to_fit();
    // With 36.2 dB shared and 36.6 dB own the gain is 0.4, so the shared palette is kept; at 37.0
    // dB own the gain of 0.8 exceeds the margin.
    if (mOwnPsnr - mSharedPsnr <= kSharedPaletteMarginDb) {
        mShared = sharedResult.release();
        mGlobalPalette = rgbOf(liq_get_palette(mShared));
    }
    return true;
}

// Needs mShared and the final mInFlight, since it makes one copy for each frame that may be in
// flight.
bool GifAnimationWriter::makeRemappers(QString *error)
{
    // Each is the shared palette made again from its colours alone, all of them fixed (and in
    // the histogram, which may not be empty), so that remapping never moves one and every copy
    // numbers them alike.
    const liq_palette *palette = liq_get_palette(mShared);
    std::vector<liq_histogram_entry> entries;
    for (unsigned int c = 0; c < palette->count; ++c) {
        entries.push_back(liq_histogram_entry{palette->entries[c], 1});
    }
    for (int k = 0; k < mInFlight; ++k) {
        liq_histogram *histogram = liq_histogram_create(mAttributes);
        bool ok = histogram != nullptr;
        for (unsigned int c = 0; ok && c < palette->count; ++c) {
            ok = liq_histogram_add_fixed_color(histogram, palette->entries[c], 0.0) == LIQ_OK;
        }
        ok = ok && liq_histogram_add_colors(histogram, mAttributes, entries.data(), static_cast<int>(entries.size()),
                                            0.0) == LIQ_OK;
        liq_result *remapper = nullptr;
        ok = ok && liq_histogram_quantize(histogram, mAttributes, &remapper) == LIQ_OK;
        if (histogram) {
            liq_histogram_destroy(histogram);
        }
        // Copies made before a failure are already in mRemappers, and the destructor frees them.
        if (!ok) {
            *error = QCoreApplication::translate("AnimationWriter", "the GIF palette could not be made (out of memory?)");
            return false;
        }
        liq_set_dithering_level(remapper, 1.0f);
        mRemappers.push_back(remapper);
    }
    // Replaces the triples taken from mShared: the frames' indices come from the copies, whose
    // order of colours may differ from the original's.
    mGlobalPalette = rgbOf(liq_get_palette(mRemappers.front()));
    return true;
}

// The order matters: the index buffer and attributes serve the palette choice, and the palette
// must be settled before the screen descriptor, which carries the global colour table. Whatever
// was made before a failure is left to the destructor.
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
    // Set before makeRemappers() reads it. Two hardware threads allow 2 frames in flight, sixteen
    // allow 4.
    mInFlight = std::clamp(QThread::idealThreadCount(), 1, kMostRemapping);
    liq_set_speed(mAttributes, kSpeed);
    if (!choosePalette(error) || (mShared && !makeRemappers(error))) {
        return false;
    }

    int code = 0;
    mGif = EGifOpen(&output().file(), writeToFile, &code);
    if (!mGif) {
        *error = gifError(code);
        return false;
    }
    // Selects GIF89a, the version that defines the extensions written here and before each frame.
    EGifSetGifVersion(mGif, true);
    ColorMapObject *global = mShared ? colorMapOf(mGlobalPalette) : nullptr;
    const int put = EGifPutScreenDesc(mGif, size.width(), size.height(), 8, 0, global);
    // giflib has made its own copy of the map by now, and freeing a null one does nothing.
    GifFreeMapObject(global);
    if (put != GIF_OK) {
        *error = gifError(mGif->Error);
        return false;
    }
    // Loop forever: the NETSCAPE2.0 application extension with a loop count of 0.
    static const unsigned char kLoop[3] = {1, 0, 0};
    // The four calls form one extension and must stay in this order. In the data block the 1 is
    // the sub-block's identifier, and the two bytes after it are the loop count, low byte first.
    if (EGifPutExtensionLeader(mGif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(mGif, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(mGif, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(mGif) != GIF_OK) {
        *error = gifError(mGif->Error);
        return false;
    }
    return true;
}

// Runs on a worker thread, several at a time. It only reads mAttributes, which is left unchanged
// after start(), and reports failure in the returned struct, for writeNext() to pass on.
GifAnimationWriter::Remapped GifAnimationWriter::remap(const QImage &rgbx, liq_result *shared) const
{
    Remapped out;
    out.indices.resize(static_cast<size_t>(rgbx.width()) * rgbx.height());
    ImagePtr image(liq_image_create_rgba(mAttributes, rgbx.constBits(), rgbx.width(), rgbx.height(), 0));
    if (!image) {
        out.error = QCoreApplication::translate("AnimationWriter", "the GIF palette maker failed (out of memory?)");
        return out;
    }
    // own takes only a result made here; a shared one remains the property of mRemappers and is
    // used again by later frames.
    liq_result *result = shared;
    ResultPtr own;
    if (!result) {
        if (liq_image_quantize(image.get(), mAttributes, &result) != LIQ_OK) {
            out.error = QCoreApplication::translate("AnimationWriter", "the GIF palette maker failed on a frame");
            return out;
        }
        own.reset(result);
        liq_set_dithering_level(result, 1.0f);
    }
    if (liq_write_remapped_image(result, image.get(), out.indices.data(), out.indices.size()) != LIQ_OK) {
        out.error = QCoreApplication::translate("AnimationWriter", "the GIF palette maker failed to map a frame");
        return out;
    }
    // Copied after the mapping, so it holds the colours that the indices really refer to.
    out.palette = rgbOf(liq_get_palette(result));
    return out;
}

bool GifAnimationWriter::writeFrame(Remapped &frame, QString *error)
{
    const int w = settings().size.width();
    const int h = settings().size.height();
    // A palette that moved after all is carried by its frame, which is then written whole.
    const bool local = !mShared || frame.palette != mGlobalPalette;
    QRect rect(0, 0, w, h);
    // Equal indices mean equal colours only if this frame and the one before both use the global
    // palette. mShownGlobal starts false, so the first frame is written whole.
    if (!local && mShownGlobal) {
        rect = changedRect(mShown, frame.indices, w, h);
        if (rect.isEmpty()) {
            rect = QRect(0, 0, 1, 1); // the frame still takes its time
        }
    }
    // Delays count hundredths of a second; rounding each instant keeps the total exact.
    const int fps = settings().framesPerSecond;
    // At 30 frames a second the instants round to 0, 3, 7 and 10, giving delays of 3, 4 and 3: ten
    // hundredths for three frames.
    const int delay = static_cast<int>(std::lround((mFrames + 1) * 100.0 / fps) - std::lround(mFrames * 100.0 / fps));
    GraphicsControlBlock control;
    control.DisposalMode = DISPOSE_DO_NOT; // what the rectangle leaves out stays as it was
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    // A graphic control extension applies to the image that follows it, so it goes out before the
    // image descriptor.
    if (EGifPutExtension(mGif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK) {
        *error = gifError(mGif->Error);
        return false;
    }
    ColorMapObject *map = local ? colorMapOf(frame.palette) : nullptr;
    const int put = EGifPutImageDesc(mGif, rect.x(), rect.y(), rect.width(), rect.height(), false, map);
    GifFreeMapObject(map);
    bool ok = put == GIF_OK;
    // QRect's bottom is inclusive, hence the <=. The descriptor promised exactly this many rows of
    // rect.width() pixels.
    for (int y = rect.top(); ok && y <= rect.bottom(); ++y) {
        ok = EGifPutLine(mGif, frame.indices.data() + static_cast<size_t>(y) * w + rect.x(), rect.width()) == GIF_OK;
    }
    if (!ok) {
        *error = gifError(mGif->Error);
        return false;
    }
    // The full picture is kept, not just the rectangle, as the next frame is compared with all of
    // it. Swapping avoids a copy; the old indices go away with the frame.
    mShown.swap(frame.indices);
    mShownGlobal = !local;
    ++mFrames;
    return true;
}

// The queue must not be empty. get() blocks until the oldest frame is mapped, even if later ones
// are ready.
bool GifAnimationWriter::writeNext(QString *error)
{
    Remapped frame = mRemapping.front().get();
    mRemapping.pop_front();
    if (!frame.error.isEmpty()) {
        *error = frame.error;
        return false;
    }
    return writeFrame(frame, error);
}

// Mapping happens later, so a frame's failure is reported by a later addFrame() or by complete().
// The task holds its own QImage, which keeps the pixels alive after this returns.
bool GifAnimationWriter::addFrame(const QImage &frame, QString *error)
{
    if (!checkFrame(frame, error)) {
        return false;
    }
    // The oldest frame is written once the most are being remapped: then the copy of the palette
    // it used is free for this one.
    if (static_cast<int>(mRemapping.size()) >= mInFlight) {
        if (!writeNext(error)) {
            return false;
        }
    }
    // Copies are handed out in rotation and frames leave in the same order. With four copies,
    // frame 4 takes copy 0, which frame 0 gave up when it was written above.
    liq_result *shared = mShared ? mRemappers[static_cast<size_t>(mQueued) % mRemappers.size()] : nullptr;
    // libimagequant takes RGBA bytes: the conversion is done on the frame's own thread too.
    mRemapping.push_back(std::async(std::launch::async, [this, frame, shared] { return remap(asRgbx(frame), shared); }));
    ++mQueued;
    return true;
}

bool GifAnimationWriter::complete(QString *error)
{
    while (!mRemapping.empty()) {
        if (!writeNext(error)) {
            return false;
        }
    }
    // mFrames counts frames written, so it is meaningful only after the queue has been emptied.
    if (mFrames == 0) {
        *error = QCoreApplication::translate("AnimationWriter", "the animation has no frames");
        return false;
    }
    int code = 0;
    const int closed = EGifCloseFile(mGif, &code);
    // Cleared whatever the result, so that the destructor does not close the GIF a second time.
    mGif = nullptr;
    if (closed != GIF_OK) {
        *error = gifError(code);
        return false;
    }
    QFile &file = output().file();
    // QFile buffers its writes, so a full disk may show up only at this flush.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        *error = output().writeFailure();
        return false;
    }
    return true;
}
