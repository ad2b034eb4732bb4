// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/AnimationWriter.h"

#include "platform/media/GifAnimationWriter.h"
#include "platform/media/Mp4AnimationWriter.h"
#include "platform/media/WebPAnimationWriter.h"

AnimationWriter::~AnimationWriter() = default;

std::unique_ptr<AnimationWriter> AnimationWriter::create(const AnimationSettings &settings, QString *error)
{
    const QSize size = settings.size;
    if (size.width() < 1 || size.height() < 1) {
        *error = QStringLiteral("the picture has no size");
        return nullptr;
    }
    // Every format here counts sizes in 16 bits or less; a bigger frame is a mistake anyway.
    if (size.width() > 16383 || size.height() > 16383) {
        *error = QStringLiteral("%1 × %2 pixels is too large for an animation").arg(size.width()).arg(size.height());
        return nullptr;
    }
    if (settings.framesPerSecond < 1 || settings.framesPerSecond > 100) {
        *error = QStringLiteral("%1 frames a second is not a rate an animation can have").arg(settings.framesPerSecond);
        return nullptr;
    }
    switch (settings.format) {
    case AnimationFormat::WebP: return std::make_unique<WebPAnimationWriter>(settings);
    case AnimationFormat::Gif: return std::make_unique<GifAnimationWriter>(settings);
    case AnimationFormat::Mp4:
        if (size.width() % 2 != 0 || size.height() % 2 != 0) {
            *error = QStringLiteral("an MP4 video needs an even width and height, not %1 × %2")
                         .arg(size.width())
                         .arg(size.height());
            return nullptr;
        }
        return std::make_unique<Mp4AnimationWriter>(settings);
    }
    *error = QStringLiteral("unknown format");
    return nullptr;
}

bool AnimationWriter::open(const QString &destination, QString *error)
{
    if (!mOutput.open(destination, error)) {
        return false;
    }
    if (!start(error)) {
        mOutput.discard();
        return false;
    }
    mOpen = true;
    return true;
}

bool AnimationWriter::finish(QString *error)
{
    if (!mOpen) {
        *error = QStringLiteral("the file was not opened");
        return false;
    }
    mOpen = false;
    if (!complete(error)) {
        mOutput.discard();
        return false;
    }
    return mOutput.commit(error);
}

bool AnimationWriter::checkFrame(const QImage &frame, QString *error) const
{
    if (!mOpen) {
        *error = QStringLiteral("the file was not opened");
        return false;
    }
    if (frame.size() != mSettings.size) {
        *error = QStringLiteral("a frame of %1 × %2 pixels does not fit an animation of %3 × %4")
                     .arg(frame.width())
                     .arg(frame.height())
                     .arg(mSettings.size.width())
                     .arg(mSettings.size.height());
        return false;
    }
    return true;
}

QImage AnimationWriter::asRgbx(const QImage &frame)
{
    if (frame.format() == QImage::Format_RGBX8888 || frame.format() == QImage::Format_RGBA8888) {
        return frame;
    }
    return frame.convertToFormat(QImage::Format_RGBX8888);
}
