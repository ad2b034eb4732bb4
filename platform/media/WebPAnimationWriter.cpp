// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/WebPAnimationWriter.h"

#include <QCoreApplication>

#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>

WebPAnimationWriter::WebPAnimationWriter(const AnimationSettings &settings) : AnimationWriter(settings) {}

WebPAnimationWriter::~WebPAnimationWriter()
{
    if (mEncoder) {
        WebPAnimEncoderDelete(mEncoder);
    }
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
    // No key frames but the first (libwebp's default): on a wobble's 50 frames at 640 x 920, key
    // frames every 9 to 17 took 1.7 times as long and 6 % more bytes, since libwebp encodes each
    // candidate both ways. A loop of a few seconds is played from its start anyway.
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
        config.quality = static_cast<float>(settings().quality);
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
