// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <functional>

// The surface a view shows: its size in device pixels and where presented frames go.
// Retained backing is off: a presented frame's contents need not survive.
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

    void setFrameSink(FrameSink sink) { mSink = std::move(sink); }
    // Called by the context with each presented frame (first row = top).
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
    FrameSink mSink;
};
