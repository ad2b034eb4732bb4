// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationSettings.h"
#include "platform/media/TemporaryOutput.h"

#include <QImage>
#include <QString>

#include <memory>

// Writes the frames of a looping animation to a file, one frame at a time, so that memory holds
// a few frames, never the whole animation. The file appears at its destination only when
// finish() succeeds; a writer destroyed before that (a cancel, a failure) leaves nothing there.
//
// Frames are RGB pictures of exactly the settings' size, first row at the top, handed in order;
// Qt's RGB32 (the renderer's own) and RGBX are taken without a conversion where the encoder can.
class AnimationWriter {
public:
    virtual ~AnimationWriter();
    AnimationWriter(const AnimationWriter &) = delete;
    AnimationWriter &operator=(const AnimationWriter &) = delete;

    const AnimationSettings &settings() const { return mSettings; }

    // Some encoders choose their colours from sample frames before the first frame is written:
    // how many they would like (0: none), and each sample, before open().
    virtual int samplesWanted() const { return 0; }
    virtual void addSample(const QImage &) {}

    // Starts the temporary file beside the destination.
    bool open(const QString &destination, QString *error);
    virtual bool addFrame(const QImage &frame, QString *error) = 0;
    // Completes the file and moves it to the destination.
    bool finish(QString *error);

protected:
    explicit AnimationWriter(const AnimationSettings &settings) : mSettings(settings) {}
    virtual bool start(QString *error) = 0;
    virtual bool complete(QString *error) = 0;
    // The frame as tightly packed RGBX bytes of the settings' size, or a message.
    bool checkFrame(const QImage &frame, QString *error) const;
    static QImage asRgbx(const QImage &frame);
    // Whether the frame's bytes are B, G, R, X in memory (Qt's RGB32 on a little-endian machine).
    static bool isBgrx(const QImage &frame);

    TemporaryOutput &output() { return mOutput; }

private:
    AnimationSettings mSettings;
    TemporaryOutput mOutput;
    bool mOpen = false;
};
