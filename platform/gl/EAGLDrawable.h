// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <functional>

// The surface a view shows: its size in device pixels and where presented frames go.
// Retained backing is off: a presented frame's contents need not survive.
// A view that paints the frame itself hands its own image as the frame buffer: frames are read
// back straight into it, in its format, so nothing is copied between the read-back and the paint.
class EAGLDrawable {
public:
    using FrameSink = std::function<void(const QImage &frame)>;

    EAGLDrawable() = default;
    explicit EAGLDrawable(FrameSink sink) : mSink(std::move(sink)) {}

    QSize pixelSize() const { return mPixelSize; }
    void setPixelSize(QSize size) { mPixelSize = size; }

    bool opaque() const { return mOpaque; }
    void setOpaque(bool opaque) { mOpaque = opaque; }
    bool retainedBacking() const { return mRetainedBacking; }
    void setRetainedBacking(bool retained) { mRetainedBacking = retained; }

    // The image frames are read into (none: the context makes one for each frame). It is made
    // anew at the pixel size and frameFormat() when it has another size or format.
    QImage *frameBuffer() const { return mFrameBuffer; }
    void setFrameBuffer(QImage *buffer) { mFrameBuffer = buffer; }
    // Format_RGB32 (the window's own format: byte order B, G, R, A) or an RGBA8888 format.
    QImage::Format frameFormat() const { return mFormat; }
    void setFrameFormat(QImage::Format format) { mFormat = format; }
    // True when the drawing is turned upside down already, so GL's first row is the top and the
    // rows need no mirroring.
    bool topRowFirst() const { return mTopRowFirst; }
    void setTopRowFirst(bool topFirst) { mTopRowFirst = topFirst; }
    // A drawable that reads its frames itself, straight into where they are shown
    // (EAGLContext::readFramebuffer), is only told that a new frame is there: presenting reads
    // nothing and hands it a null image.
    bool readsFramesItself() const { return mReadsFramesItself; }
    void setReadsFramesItself(bool itself) { mReadsFramesItself = itself; }

    void setFrameSink(FrameSink sink) { mSink = std::move(sink); }
    // Called by the context with each presented frame (first row = top), or a null image.
    void present(const QImage &frame) const
    {
        if (mSink) {
            mSink(frame);
        }
    }

private:
    QSize mPixelSize{1, 1};
    bool mOpaque = true;
    bool mRetainedBacking = false;
    bool mTopRowFirst = false;
    bool mReadsFramesItself = false;
    QImage::Format mFormat = QImage::Format_RGBA8888_Premultiplied;
    QImage *mFrameBuffer = nullptr;
    FrameSink mSink;
};
