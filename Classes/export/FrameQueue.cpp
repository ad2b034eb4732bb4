// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/export/FrameQueue.h"

// Hands frames between threads under one mutex, with a single condition variable for both sides:
// pushes wait for their turn and for room, pops for a frame.
bool FrameQueue::push(QImage frame)
{
    std::unique_lock lock(mMutex);
    return pushAt(mPushed, std::move(frame), lock);
}

bool FrameQueue::pushAt(int index, QImage frame)
{
    std::unique_lock lock(mMutex);
    return pushAt(index, std::move(frame), lock);
}

bool FrameQueue::pushAt(int index, QImage frame, std::unique_lock<std::mutex> &lock)
{
    // With two frames in, index 3 waits even if there is room, until index 2 is pushed.
    mChanged.wait(lock, [&] { return mStopped || (index == mPushed && mFrames.size() < mCapacity); });
    if (mStopped) {
        return false;
    }
    mFrames.push_back(std::move(frame));
    ++mPushed;
    // Wakes all, since a single wake-up could reach a thread whose turn has not come.
    mChanged.notify_all();
    return true;
}

std::optional<QImage> FrameQueue::pop()
{
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return mStopped || mClosed || !mFrames.empty(); });
    // After close() the remaining frames still come out; after stop() none do.
    if (mStopped || mFrames.empty()) {
        return std::nullopt;
    }
    QImage frame = std::move(mFrames.front());
    mFrames.pop_front();
    mChanged.notify_all();
    return frame;
}

void FrameQueue::close()
{
    std::lock_guard lock(mMutex);
    mClosed = true;
    mChanged.notify_all();
}

void FrameQueue::stop()
{
    std::lock_guard lock(mMutex);
    mStopped = true;
    mFrames.clear();
    mChanged.notify_all();
}

bool FrameQueue::stopped() const
{
    std::lock_guard lock(mMutex);
    return mStopped;
}
