// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/AnimationWriters.h"

#include "platform/media/GifAnimationWriter.h"
#include "platform/media/Mp4AnimationWriter.h"
#include "platform/media/WebPAnimationWriter.h"

#include <QCoreApplication>

// Checks the settings and then builds the writer that matches their format, handing its ownership
// to the caller. The checks run in the order size, rate, format, and the first to fail sets the
// message: a 0 × 10 picture at 0 frames a second is reported for its size. Success leaves the
// error text untouched, so the returned pointer is what tells the outcome. No file is opened here;
// that waits for the writer's open().
std::unique_ptr<AnimationWriter> AnimationWriters::create(const AnimationSettings &settings, QString *error)
{
    const QSize size = settings.size;
    // A default QSize is -1 × -1, so settings whose size was never set stop here too.
    if (size.width() < 1 || size.height() < 1) {
        *error = QCoreApplication::translate("AnimationWriter", "the picture has no size");
        return nullptr;
    }
    // Every format here counts sizes in 16 bits or less; a bigger frame is a mistake anyway.
    if (size.width() > 16383 || size.height() > 16383) {
        *error = QCoreApplication::translate("AnimationWriter", "%1 × %2 pixels is too large for an animation")
                     .arg(size.width())
                     .arg(size.height());
        return nullptr;
    }
    if (settings.framesPerSecond < 1 || settings.framesPerSecond > 100) {
        *error =
            QCoreApplication::translate("AnimationWriter", "%1 frames a second is not a rate an animation can have")
                .arg(settings.framesPerSecond);
        return nullptr;
    }
    switch (settings.format) {
    case AnimationFormat::WebP: return std::make_unique<WebPAnimationWriter>(settings);
    case AnimationFormat::Gif: return std::make_unique<GifAnimationWriter>(settings);
    case AnimationFormat::Mp4:
        // Either odd side is enough to refuse: 641 × 480 and 640 × 481 both fail, for MP4 alone.
        if (size.width() % 2 != 0 || size.height() % 2 != 0) {
            *error = QCoreApplication::translate("AnimationWriter",
                                                 "an MP4 video needs an even width and height, not %1 × %2")
                         .arg(size.width())
                         .arg(size.height());
            return nullptr;
        }
        return std::make_unique<Mp4AnimationWriter>(settings);
    }
    *error = QCoreApplication::translate("AnimationWriter", "unknown format");
    return nullptr;
}
