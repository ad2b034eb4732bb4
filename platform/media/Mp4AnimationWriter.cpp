// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/Mp4AnimationWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>

// Encodes frames as H.264 and stores them in an MP4 file. start() sets up the muxer, the encoder
// and one reusable YUV picture, then writes the header. addFrame() converts into that picture and
// sends it to the encoder, and drain() moves finished packets on to the muxer. complete() flushes
// the encoder before it writes the trailer and closes the file. The libraries' objects stay in
// members until release(), so a step that fails can simply return its message.
Mp4AnimationWriter::Mp4AnimationWriter(const AnimationSettings &settings) : AnimationWriter(settings)
{
    // The libraries' progress chatter is of no use to a user; errors come back as messages.
    av_log_set_level(AV_LOG_ERROR);
}

Mp4AnimationWriter::~Mp4AnimationWriter() { release(); }

int Mp4AnimationWriter::rateFactorFor(int quality)
{
    // 100 → 14 (visually lossless), 80 → 20, 0 → 40.
    const int q = std::clamp(quality, 0, 100);
    // Quality 50 gives 40 - 13 = 27; quality 80 gives 19.2, which rounds to 19.
    return static_cast<int>(std::lround(40.0 - 0.26 * q));
}

void Mp4AnimationWriter::release()
{
    // Freeing the format context does not close its file, so that comes first. The context also
    // owns mStream, which is why the stream is not freed separately.
    if (mFormat) {
        if (mFormat->pb) {
            avio_closep(&mFormat->pb);
        }
        avformat_free_context(mFormat);
        mFormat = nullptr;
    }
    // These three accept a pointer to null and reset the member themselves; sws_freeContext()
    // takes the pointer by value, so mScaler is cleared by hand.
    avcodec_free_context(&mCodec);
    av_frame_free(&mFrame);
    av_packet_free(&mPacket);
    sws_freeContext(mScaler);
    mScaler = nullptr;
}

QString Mp4AnimationWriter::avError(int code) const
{
    // A full disk is reported with the destination's name, which the user knows, not the temporary
    // one.
    if (code == AVERROR(ENOSPC)) {
        return QCoreApplication::translate("AnimationWriter", "cannot write “%1”: the disk is full")
            .arg(const_cast<Mp4AnimationWriter *>(this)->output().destination());
    }
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return QCoreApplication::translate("AnimationWriter", "the video encoder failed: %1").arg(QString::fromUtf8(text));
}

bool Mp4AnimationWriter::start(QString *error)
{
    const QSize size = settings().size;
    const int fps = settings().framesPerSecond;
    // libavformat writes the file itself, by name: the temporary file is handed over closed.
    output().closeFile();
    const QByteArray path = QFile::encodeName(output().temporaryPath());

    // The container is named outright, so the temporary file's extension plays no part in choosing
    // it.
    int code = avformat_alloc_output_context2(&mFormat, nullptr, "mp4", path.constData());
    if (code < 0 || !mFormat) {
        *error = avError(code);
        return false;
    }
    // libx264 is preferred because the preset, crf and rc-lookahead options set below are its own;
    // another H.264 encoder is only the fallback.
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    }
    if (!codec) {
        *error = QCoreApplication::translate("AnimationWriter", "this system's libavcodec has no H.264 encoder");
        return false;
    }
    mStream = avformat_new_stream(mFormat, nullptr);
    mCodec = avcodec_alloc_context3(codec);
    mFrame = av_frame_alloc();
    mPacket = av_packet_alloc();
    // Checked together, since release() copes with any of them being null.
    if (!mStream || !mCodec || !mFrame || !mPacket) {
        *error = QCoreApplication::translate("AnimationWriter", "the video encoder could not start (out of memory?)");
        return false;
    }
    mCodec->width = size.width();
    mCodec->height = size.height();
    mCodec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so a frame's number serves directly as its timestamp in addFrame().
    mCodec->time_base = AVRational{1, fps};
    mCodec->framerate = AVRational{fps, 1};
    // At most two seconds between key frames, 60 frames at 30 a second, which limits how far a
    // player must decode after seeking.
    mCodec->gop_size = 2 * fps;
    // The frames are converted with BT.601 coefficients at limited range; say so in the stream.
    mCodec->color_range = AVCOL_RANGE_MPEG;
    mCodec->colorspace = AVCOL_SPC_SMPTE170M;
    mCodec->color_primaries = AVCOL_PRI_SMPTE170M;
    mCodec->color_trc = AVCOL_TRC_SMPTE170M;
    // MP4 keeps the H.264 parameter sets in its header, not in the packets. The flag takes effect
    // only if set before the encoder is opened.
    if (mFormat->oformat->flags & AVFMT_GLOBALHEADER) {
        mCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // x264's 1.5 frame threads a core, up to eight, and a short look-ahead: each frame thread and
    // each look-ahead frame holds frames of its own (x264's 40 frames hold more than a whole loop
    // of raw frames, for a gain a short loop does not need). On a wobble at 640 x 920 eight
    // threads took three quarters of the time of four, for the same bytes.
    mCodec->thread_count = std::clamp(QThread::idealThreadCount() * 3 / 2, 1, kThreads);
    AVDictionary *codecOptions = nullptr;
    av_dict_set(&codecOptions, "preset", "medium", 0);
    av_dict_set_int(&codecOptions, "crf", rateFactorFor(settings().quality), 0);
    av_dict_set_int(&codecOptions, "rc-lookahead", kLookahead, 0);
    code = avcodec_open2(mCodec, codec, &codecOptions);
    // avcodec_open2() leaves options it did not recognise in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&codecOptions);
    if (code < 0) {
        *error = avError(code);
        return false;
    }
    // Must follow the opening of the encoder, which produces the parameter sets that the muxer
    // needs in its header.
    code = avcodec_parameters_from_context(mStream->codecpar, mCodec);
    if (code < 0) {
        *error = avError(code);
        return false;
    }
    // This is only a request: writing the header may replace the stream's time base, so drain()
    // converts timestamps.
    mStream->time_base = mCodec->time_base;
    mStream->avg_frame_rate = mCodec->framerate;

    code = avio_open(&mFormat->pb, path.constData(), AVIO_FLAG_WRITE);
    if (code < 0) {
        *error = avError(code);
        return false;
    }
    AVDictionary *muxOptions = nullptr;
    av_dict_set(&muxOptions, "movflags", "+faststart", 0);
    code = avformat_write_header(mFormat, &muxOptions);
    av_dict_free(&muxOptions);
    if (code < 0) {
        *error = avError(code);
        return false;
    }

    mFrame->format = AV_PIX_FMT_YUV420P;
    mFrame->width = size.width();
    mFrame->height = size.height();
    mFrame->color_range = AVCOL_RANGE_MPEG;
    mFrame->colorspace = AVCOL_SPC_SMPTE170M;
    // The buffers are sized from the format, width and height set above; 0 lets the library choose
    // the alignment.
    code = av_frame_get_buffer(mFrame, 0);
    if (code < 0) {
        *error = avError(code);
        return false;
    }
    return true;
}

// Takes packets until the encoder has no more to give. EAGAIN means that it wants another frame
// first, while the end of the stream counts as success only when flushing.
bool Mp4AnimationWriter::drain(bool flushing, QString *error)
{
    for (;;) {
        int code = avcodec_receive_packet(mCodec, mPacket);
        if (code == AVERROR(EAGAIN) || (flushing && code == AVERROR_EOF)) {
            return true;
        }
        if (code < 0) {
            *error = avError(code);
            return false;
        }
        // At 25 frames a second, timestamp 3 becomes 1536 if the muxer chose a time base of
        // 1/12800.
        av_packet_rescale_ts(mPacket, mCodec->time_base, mStream->time_base);
        mPacket->stream_index = mStream->index;
        code = av_interleaved_write_frame(mFormat, mPacket);
        av_packet_unref(mPacket);
        if (code < 0) {
            *error = avError(code);
            return false;
        }
        // Output is buffered, so a failed write may be recorded in the I/O context without being
        // returned by the call above.
        if (mFormat->pb && mFormat->pb->error < 0) {
            *error = avError(mFormat->pb->error);
            return false;
        }
    }
}

bool Mp4AnimationWriter::addFrame(const QImage &frame, QString *error)
{
    if (!checkFrame(frame, error)) {
        return false;
    }
    // The converter takes the frame's own byte order; made again only if that changes.
    const bool bgrx = isBgrx(frame);
    // Keeps a converted copy alive until sws_scale() has read it.
    const QImage pixels = bgrx ? frame : asRgbx(frame);
    const int w = pixels.width();
    const int h = pixels.height();
    mScaler = sws_getCachedContext(mScaler, w, h, bgrx ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_RGB0, w, h, AV_PIX_FMT_YUV420P,
                                   SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!mScaler) {
        *error = QCoreApplication::translate("AnimationWriter", "the colour converter could not start");
        return false;
    }
    // The encoder may still hold a reference to the last picture's buffers. This gives mFrame new
    // ones in that case, so it has to come before the conversion writes into them.
    int code = av_frame_make_writable(mFrame);
    if (code < 0) {
        *error = avError(code);
        return false;
    }
    // Packed pixels have a single plane, so one pointer and one stride are enough.
    const uint8_t *source[1] = {pixels.constBits()};
    const int stride[1] = {static_cast<int>(pixels.bytesPerLine())};
    sws_scale(mScaler, source, stride, 0, h, mFrame->data, mFrame->linesize);
    mFrame->pts = mFrames;
    code = avcodec_send_frame(mCodec, mFrame);
    if (code < 0) {
        *error = avError(code);
        return false;
    }
    ++mFrames;
    // Emptying the encoder after each frame keeps it ready for the next. The first calls may yield
    // no packets, as the encoder looks ahead before it emits any.
    return drain(false, error);
}

bool Mp4AnimationWriter::complete(QString *error)
{
    if (mFrames == 0) {
        *error = QCoreApplication::translate("AnimationWriter", "the animation has no frames");
        return false;
    }
    // A null frame tells the encoder that the input has ended, so it releases the frames it was
    // holding back; no frame can be sent after it.
    int code = avcodec_send_frame(mCodec, nullptr);
    if (code < 0) {
        *error = avError(code);
        return false;
    }
    if (!drain(true, error)) {
        return false;
    }
    // Writes the index and, because of +faststart, moves it ahead of the video data. It needs all
    // the packets, so it follows the drain.
    code = av_write_trailer(mFormat);
    if (code < 0 || (mFormat->pb && mFormat->pb->error < 0)) {
        *error = avError(code < 0 ? code : mFormat->pb->error);
        return false;
    }
    // Closing flushes what is still buffered, so its result counts as well. It also sets pb to
    // null, which keeps release() from closing it again.
    code = avio_closep(&mFormat->pb);
    if (code < 0) {
        *error = avError(code);
        return false;
    }
    return true;
}
