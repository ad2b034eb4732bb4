// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationWriter.h"

struct WebPAnimEncoder;

// Animated WebP through libwebp's animation encoder, lossy at the settings' quality or lossless,
// looping forever. The encoder keeps only what it needs to compare a frame with the previous
// one; the file is assembled from the encoded frames at the end.
class WebPAnimationWriter : public AnimationWriter {
public:
    explicit WebPAnimationWriter(const AnimationSettings &settings);
    ~WebPAnimationWriter() override;

    bool addFrame(const QImage &frame, QString *error) override;

    // Key frames at most this many frames apart; libwebp weighs the frame before as one too.
    static constexpr int kKeyFrameInterval = 10;
    // libwebp's lossy quality for the settings' 0 to 100: 80 gives 70, 100 stays 100.
    static float encoderQualityFor(int quality);

protected:
    bool start(QString *error) override;
    bool complete(QString *error) override;

private:
    int timestampOf(int frame) const;

    WebPAnimEncoder *mEncoder = nullptr;
    int mFrames = 0;
};
