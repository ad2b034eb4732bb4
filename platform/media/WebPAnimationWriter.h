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

protected:
    bool start(QString *error) override;
    bool complete(QString *error) override;

private:
    int timestampOf(int frame) const;

    WebPAnimEncoder *mEncoder = nullptr;
    int mFrames = 0;
};
