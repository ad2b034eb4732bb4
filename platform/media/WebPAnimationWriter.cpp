// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/WebPAnimationWriter.h"

#include <QCoreApplication>

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>

WebPAnimationWriter::WebPAnimationWriter(const AnimationSettings &settings) : AnimationWriter(settings) {}

WebPAnimationWriter::~WebPAnimationWriter()
{
    if (mEncoder) {
        WebPAnimEncoderDelete(mEncoder);
    }
}

float WebPAnimationWriter::encoderQualityFor(int quality)
{
    // With key frames a lower encoder quality gives a better loop in fewer bytes: on the wobble
    // above, 70 with key frames every ten gave 37.2 dB in 175,914 bytes, where 80 without them
    // (what ffmpeg's libwebp_anim writes) gave 30.9 dB in 192,068.
    return static_cast<float>(std::clamp(100.0 - 1.5 * (100.0 - quality), 0.0, 100.0));
}

int WebPAnimationWriter::timestampOf(int frame) const
{
    // Milliseconds from the start; rounding each instant (not each duration) keeps the total exact.
    return static_cast<int>(std::lround(frame * 1000.0 / settings().framesPerSecond));
}

bool WebPAnimationWriter::start(QString *error)
{
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) {
        *error = QCoreApplication::translate("AnimationWriter",
                                             "the WebP library does not match the one Goopix was built with");
        return false;
    }
    options.anim_params.loop_count = 0; // forever
    options.anim_params.bgcolor = 0xFF000000u;
    // A key frame every ten: without any (libwebp's default) every frame is a difference from
    // the one before, and the error of each stays in the next; measured on a wobble's 50 frames
    // at 640 x 920 that loses 6.7 dB. libwebp encodes a candidate key frame both ways, so one
    // candidate in ten costs far less than the seven of a 9 to 17 window.
    options.kmin = kKeyFrameInterval - 1;
    options.kmax = kKeyFrameInterval;
    mEncoder = WebPAnimEncoderNew(settings().size.width(), settings().size.height(), &options);
    if (!mEncoder) {
        *error = QCoreApplication::translate("AnimationWriter", "the WebP encoder could not start (out of memory?)");
        return false;
    }
    return true;
}

bool WebPAnimationWriter::addFrame(const QImage &frame, QString *error)
{
    if (!checkFrame(frame, error)) {
        return false;
    }
    const QImage rgbx = asRgbx(frame);
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        *error = QCoreApplication::translate("AnimationWriter",
                                             "the WebP library does not match the one Goopix was built with");
        return false;
    }
    if (settings().lossless) {
        WebPConfigLosslessPreset(&config, 6);
        config.method = 1;
        config.exact = 1;
    } else {
        config.quality = encoderQualityFor(settings().quality);
        config.method = 4;
    }
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) {
        *error = QCoreApplication::translate("AnimationWriter",
                                             "the WebP library does not match the one Goopix was built with");
        return false;
    }
    picture.width = rgbx.width();
    picture.height = rgbx.height();
    picture.use_argb = 1;
    bool ok = WebPPictureImportRGBX(&picture, rgbx.constBits(), static_cast<int>(rgbx.bytesPerLine())) != 0;
    ok = ok && WebPAnimEncoderAdd(mEncoder, &picture, timestampOf(mFrames), &config) != 0;
    WebPPictureFree(&picture);
    if (!ok) {
        *error = QCoreApplication::translate("AnimationWriter", "the WebP encoder failed: %1")
                     .arg(QString::fromUtf8(WebPAnimEncoderGetError(mEncoder)));
        return false;
    }
    ++mFrames;
    return true;
}

bool WebPAnimationWriter::complete(QString *error)
{
    if (mFrames == 0) {
        *error = QCoreApplication::translate("AnimationWriter", "the animation has no frames");
        return false;
    }
    WebPData data;
    WebPDataInit(&data);
    const bool ok = WebPAnimEncoderAdd(mEncoder, nullptr, timestampOf(mFrames), nullptr) != 0 &&
                    WebPAnimEncoderAssemble(mEncoder, &data) != 0;
    if (!ok) {
        *error = QCoreApplication::translate("AnimationWriter", "the WebP encoder failed: %1")
                     .arg(QString::fromUtf8(WebPAnimEncoderGetError(mEncoder)));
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
