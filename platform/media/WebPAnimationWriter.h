// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationWriter.h"

#include <deque>
#include <memory>

struct WebPMux;

// Animated WebP through libwebp, lossy at the settings' quality or lossless, looping forever.
// The frames go in runs of kKeyFrameInterval, each encoded by an animation encoder of its own on
// a thread of its own, several at once: a run starts with a key frame (the whole canvas), so it
// needs nothing of the run before, and the others are the parts that changed, as libwebp
// chooses them. The runs' frames are put together in order at the end.
class WebPAnimationWriter : public AnimationWriter {
public:
    explicit WebPAnimationWriter(const AnimationSettings &settings);
    ~WebPAnimationWriter() override;

    bool addFrame(const QImage &frame, QString *error) override;

    // A key frame every this many frames (each run's first): without any but the first, every
    // frame is a difference from the one before and the error of each stays in the next.
    static constexpr int kKeyFrameInterval = 10;
    // libwebp's lossy quality for the settings' 0 to 100: 80 gives 70, 100 stays 100.
    static float encoderQualityFor(int quality);

protected:
    bool start(QString *error) override;
    bool complete(QString *error) override;

private:
    class Run;

    // Waits for the oldest run and moves its frames into the file's.
    bool collectOldest(QString *error);

    WebPMux *mMux = nullptr;
    std::deque<std::unique_ptr<Run>> mRuns;
    int mMostRuns = 1;
    int mFrames = 0;
};
