// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/AnimationWriter.h"

#include <QCoreApplication>

// Takes an animation file from opening to commit, around the encoding steps that subclasses
// supply. open() prepares the output before start() runs, and finish() runs complete() before
// committing. A failure in either step discards the output, and mOpen limits frame checks and
// finishing to the time between.
AnimationWriter::~AnimationWriter() = default;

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
        *error = QCoreApplication::translate("AnimationWriter", "the file was not opened");
        return false;
    }
    // Cleared before complete(), so a second finish() is refused whatever the outcome of this one.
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
        *error = QCoreApplication::translate("AnimationWriter", "the file was not opened");
        return false;
    }
    if (frame.size() != mSettings.size) {
        *error = QCoreApplication::translate("AnimationWriter",
                                             "a frame of %1 × %2 pixels does not fit an animation of %3 × %4")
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
    // RGBA has the same byte layout, so it passes unconverted and its fourth byte may hold alpha.
    if (frame.format() == QImage::Format_RGBX8888 || frame.format() == QImage::Format_RGBA8888) {
        return frame;
    }
    return frame.convertToFormat(QImage::Format_RGBX8888);
}

bool AnimationWriter::isBgrx(const QImage &frame)
{
    // RGB32 is a native 32-bit value, so 0xff102030 lies in memory as 30 20 10 ff only when the
    // low byte comes first.
    return Q_BYTE_ORDER == Q_LITTLE_ENDIAN && frame.format() == QImage::Format_RGB32;
}
