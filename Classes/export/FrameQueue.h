// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

// Frames handed from the thread that draws them to the thread that encodes them, a few at a
// time: drawing waits while the queue is full, so memory holds a bounded number of frames.
class FrameQueue {
public:
    explicit FrameQueue(size_t capacity) : mCapacity(capacity) {}

    // Waits for room; false once the queue was stopped (the frame is dropped).
    bool push(QImage frame);
    // The same for frames drawn on several threads: waits until the frames before `index` (counted
    // from 0 over every push) are in, so they leave in order.
    bool pushAt(int index, QImage frame);
    // Waits for a frame; none when the queue is closed and empty, or stopped.
    std::optional<QImage> pop();
    // No more frames will come; the ones queued are still taken.
    void close();
    // Stops both sides at once: a failure or a cancel.
    void stop();
    bool stopped() const;

private:
    bool pushAt(int index, QImage frame, std::unique_lock<std::mutex> &lock);

    const size_t mCapacity;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<QImage> mFrames;
    int mPushed = 0;
    bool mClosed = false;
    bool mStopped = false;
};
