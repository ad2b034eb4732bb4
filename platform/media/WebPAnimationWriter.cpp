// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/WebPAnimationWriter.h"

#include <QCoreApplication>
#include <QThread>

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

QString libraryMismatch()
{
    return QCoreApplication::translate("AnimationWriter", "the WebP library does not match the one Goopix was built with");
}

QString encoderFailure(const char *why)
{
    return QCoreApplication::translate("AnimationWriter", "the WebP encoder failed: %1").arg(QString::fromUtf8(why));
}

QString outOfMemory()
{
    return QCoreApplication::translate("AnimationWriter", "the WebP encoder could not start (out of memory?)");
}

// The runs at once the memory allows: each holds its frames waiting and the encoder's few canvases.
constexpr qint64 kRunsMemory = qint64(1) << 30;
constexpr int kCanvasesARun = 6;
constexpr int kMostRuns = 8;

} // namespace

// One run of frames, encoded on its own thread as they come. The frames wait in a queue that
// holds the whole run when several runs are encoded at once (so the next run can start); with a
// capacity of 0 each frame is encoded before add() returns, so that no frame waits in memory.
class WebPAnimationWriter::Run {
public:
    Run(const AnimationSettings &settings, int first, size_t capacity)
        : mSettings(settings), mFirst(first), mCapacity(capacity)
    {
        mThread = std::thread([this] { encode(); });
    }
    ~Run()
    {
        {
            std::lock_guard lock(mMutex);
            mCancelled = true;
            mClosed = true;
            mFrames.clear();
        }
        mChanged.notify_all();
        if (mThread.joinable()) {
            mThread.join();
        }
        WebPDataClear(&mData);
    }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    void add(const QImage &frame)
    {
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [this] { return mDone || mFrames.size() < std::max<size_t>(mCapacity, 1); });
        if (mDone) {
            return;
        }
        mFrames.push_back(frame);
        const int added = ++mAdded;
        mChanged.notify_all();
        if (mCapacity == 0) {
            mChanged.wait(lock, [&] { return mDone || mEncoded >= added; });
        }
    }
    // How long the run lasts, in milliseconds; known once it has finished.
    int duration() const { return mDuration; }
    // No more frames; waits for the encoder and gives its file, or false with a message.
    bool finish(WebPData *data, QString *error)
    {
        {
            std::lock_guard lock(mMutex);
            mClosed = true;
        }
        mChanged.notify_all();
        mThread.join();
        if (!mError.isEmpty()) {
            *error = mError;
            return false;
        }
        *data = mData;
        WebPDataInit(&mData);
        return true;
    }

private:
    int timestampOf(int frame) const
    {
        // Milliseconds from the run's start; rounding each instant (not each duration) of the
        // whole animation keeps its total exact.
        const double fps = mSettings.framesPerSecond;
        return static_cast<int>(std::lround((mFirst + frame) * 1000.0 / fps) - std::lround(mFirst * 1000.0 / fps));
    }

    void encode()
    {
        mError = encodeAll();
        std::lock_guard lock(mMutex);
        mDone = true;
        mFrames.clear();
        mChanged.notify_all();
    }

    QString encodeAll()
    {
        WebPAnimEncoderOptions options;
        WebPConfig config;
        if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) {
            return libraryMismatch();
        }
        options.anim_params.loop_count = 0; // forever
        options.anim_params.bgcolor = 0xFF000000u;
        // libwebp's default: a key frame first and none after; the next run starts with the next.
        if (mSettings.lossless) {
            WebPConfigLosslessPreset(&config, 6);
            config.method = 1;
            config.exact = 1;
        } else {
            config.quality = encoderQualityFor(mSettings.quality);
            config.method = 4;
        }
        WebPAnimEncoder *encoder = WebPAnimEncoderNew(mSettings.size.width(), mSettings.size.height(), &options);
        if (!encoder) {
            return outOfMemory();
        }
        QString error;
        int count = 0;
        for (;;) {
            QImage frame;
            {
                std::unique_lock lock(mMutex);
                mChanged.wait(lock, [this] { return mClosed || !mFrames.empty(); });
                if (mCancelled || mFrames.empty()) {
                    break;
                }
                frame = std::move(mFrames.front());
                mFrames.pop_front();
            }
            mChanged.notify_all();
            const bool bgrx = isBgrx(frame);
            const QImage pixels = bgrx ? frame : asRgbx(frame);
            frame = QImage();
            WebPPicture picture;
            if (!WebPPictureInit(&picture)) {
                error = libraryMismatch();
                break;
            }
            picture.width = pixels.width();
            picture.height = pixels.height();
            picture.use_argb = 1;
            const int stride = static_cast<int>(pixels.bytesPerLine());
            bool ok = (bgrx ? WebPPictureImportBGRX(&picture, pixels.constBits(), stride)
                            : WebPPictureImportRGBX(&picture, pixels.constBits(), stride)) != 0;
            ok = ok && WebPAnimEncoderAdd(encoder, &picture, timestampOf(count), &config) != 0;
            WebPPictureFree(&picture);
            if (!ok) {
                error = encoderFailure(WebPAnimEncoderGetError(encoder));
                break;
            }
            ++count;
            {
                std::lock_guard lock(mMutex);
                mEncoded = count;
            }
            mChanged.notify_all();
        }
        mDuration = timestampOf(count);
        if (error.isEmpty() && !mCancelled &&
            (WebPAnimEncoderAdd(encoder, nullptr, mDuration, nullptr) == 0 ||
             WebPAnimEncoderAssemble(encoder, &mData) == 0)) {
            error = encoderFailure(WebPAnimEncoderGetError(encoder));
        }
        WebPAnimEncoderDelete(encoder);
        return error;
    }

    const AnimationSettings mSettings;
    const int mFirst;
    const size_t mCapacity;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<QImage> mFrames;
    int mAdded = 0;
    int mEncoded = 0;
    bool mClosed = false;
    bool mCancelled = false;
    bool mDone = false;
    QString mError;
    int mDuration = 0;
    WebPData mData{};
    std::thread mThread;
};

// Feeds a series of images to libwebp's animation encoder and writes the finished animation to the
// output file in one go. start() creates the encoder, each addFrame() hands it one picture with a
// start time derived from mFrames, and complete() ends the last frame, assembles the data and
// writes it. start() has to succeed first, because the other two work on the mEncoder it creates.
// Each step reports failure by returning false with a message in *error.
WebPAnimationWriter::WebPAnimationWriter(const AnimationSettings &settings) : AnimationWriter(settings) {}

WebPAnimationWriter::~WebPAnimationWriter()
{
    mRuns.clear(); // stops and waits for the encoders
    WebPMuxDelete(mMux);
}

float WebPAnimationWriter::encoderQualityFor(int quality)
{
    // With key frames a lower encoder quality gives a better loop in fewer bytes: on the wobble
    // above, 70 with key frames every ten gave 37.2 dB in 175,914 bytes, where 80 without them
    // (what ffmpeg's libwebp_anim writes) gave 30.9 dB in 192,068.
    return static_cast<float>(std::clamp(100.0 - 1.5 * (100.0 - quality), 0.0, 100.0));
}

bool WebPAnimationWriter::start(QString *error)
{
    mMux = WebPMuxNew();
    if (!mMux) {
        *error = outOfMemory();
        return false;
    }
    const QSize size = settings().size;
    const qint64 runBytes = qint64(size.width()) * size.height() * 4 * (kKeyFrameInterval + kCanvasesARun);
    mMostRuns = static_cast<int>(std::clamp<qint64>(std::min<qint64>(QThread::idealThreadCount(), kRunsMemory / runBytes),
                                                   1, kMostRuns));
    const WebPMuxAnimParams params{0xFF000000u, 0}; // black, looping forever
    if (WebPMuxSetCanvasSize(mMux, size.width(), size.height()) != WEBP_MUX_OK ||
        WebPMuxSetAnimationParams(mMux, &params) != WEBP_MUX_OK) {
        *error = outOfMemory();
        return false;
    }
    return true;
}

bool WebPAnimationWriter::collectOldest(QString *error)
{
    const std::unique_ptr<Run> run = std::move(mRuns.front());
    mRuns.pop_front();
    WebPData data;
    WebPDataInit(&data);
    if (!run->finish(&data, error)) {
        return false;
    }
    WebPMux *frames = WebPMuxCreate(&data, 0);
    int count = 0;
    bool ok = frames && WebPMuxNumChunks(frames, WEBP_CHUNK_ANMF, &count) == WEBP_MUX_OK;
    // A run whose frames are all alike comes back as one still picture: one frame as long as the run.
    const bool still = ok && count == 0;
    for (int k = 1; ok && k <= std::max(count, still ? 1 : 0); ++k) {
        WebPMuxFrameInfo frame;
        if (WebPMuxGetFrame(frames, static_cast<uint32_t>(k), &frame) != WEBP_MUX_OK) {
            ok = false;
            break;
        }
        if (still) {
            frame.id = WEBP_CHUNK_ANMF;
            frame.x_offset = 0;
            frame.y_offset = 0;
            frame.duration = run->duration();
            frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
            frame.blend_method = WEBP_MUX_NO_BLEND;
        }
        ok = WebPMuxPushFrame(mMux, &frame, 1) == WEBP_MUX_OK;
        WebPDataClear(&frame.bitstream);
    }
    WebPMuxDelete(frames);
    WebPDataClear(&data);
    if (!ok) {
        *error = encoderFailure("its frames could not be put together");
    }
    return ok;
}

bool WebPAnimationWriter::addFrame(const QImage &frame, QString *error)
{
    if (!checkFrame(frame, error)) {
        return false;
    }
    if (mFrames % kKeyFrameInterval == 0) {
        while (static_cast<int>(mRuns.size()) >= mMostRuns) {
            if (!collectOldest(error)) {
                return false;
            }
        }
        // One run at a time is as before: each frame encoded as it is handed in.
        const size_t capacity = mMostRuns > 1 ? kKeyFrameInterval : 0;
        mRuns.push_back(std::make_unique<Run>(settings(), mFrames, capacity));
    }
    mRuns.back()->add(frame);
    ++mFrames;
    return true;
}

bool WebPAnimationWriter::complete(QString *error)
{
    if (mFrames == 0) {
        *error = QCoreApplication::translate("AnimationWriter", "the animation has no frames");
        return false;
    }
    while (!mRuns.empty()) {
        if (!collectOldest(error)) {
            return false;
        }
    }
    WebPData data;
    WebPDataInit(&data);
    if (WebPMuxAssemble(mMux, &data) != WEBP_MUX_OK) {
        *error = encoderFailure("the file could not be put together");
        WebPDataClear(&data);
        return false;
    }
    QFile &file = output().file();
    const qint64 size = static_cast<qint64>(data.size);
    const qint64 written = file.write(reinterpret_cast<const char *>(data.bytes), size);
    WebPDataClear(&data);
    if (written != size || !file.flush()) {
        *error = output().writeFailure();
        return false;
    }
    return true;
}
