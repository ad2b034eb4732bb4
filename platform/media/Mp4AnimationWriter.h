// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationWriter.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// H.264 video in an MP4 file through libavcodec and libavformat: yuv420p, constant frame rate,
// the index moved to the front (+faststart) so that the video plays while it downloads. A video
// cannot loop by itself; players that loop (and the web's video element) play it seamlessly.
class Mp4AnimationWriter : public AnimationWriter {
public:
    explicit Mp4AnimationWriter(const AnimationSettings &settings);
    ~Mp4AnimationWriter() override;

    bool addFrame(const QImage &frame, QString *error) override;

    // Frames the encoder looks ahead to spread its bits.
    static constexpr int kLookahead = 10;
    static constexpr int kThreads = 8;
    // The constant rate factor the quality maps to (lower is better).
    static int rateFactorFor(int quality);

protected:
    bool start(QString *error) override;
    bool complete(QString *error) override;

private:
    bool drain(bool flushing, QString *error);
    QString avError(int code) const;
    void release();

    AVFormatContext *mFormat = nullptr;
    AVCodecContext *mCodec = nullptr;
    AVStream *mStream = nullptr;
    AVFrame *mFrame = nullptr;
    AVPacket *mPacket = nullptr;
    SwsContext *mScaler = nullptr;
    long long mFrames = 0;
};
