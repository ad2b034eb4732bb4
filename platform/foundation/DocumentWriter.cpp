// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentWriter.h"

#include "platform/foundation/DocumentStore.h"

// Named property lists handed to write() wait in a queue until one worker thread, running run(),
// takes them from the front and stores them through DocumentStore. Signals on mWake tell the
// worker of new entries or of stopping, and mIdle tells flush() that the queue has run dry. mMutex
// guards all shared state and is let go during the disk write, so callers can queue more
// meanwhile. The thread is the last member declared, so the others exist before run() uses them.
DocumentWriter::DocumentWriter() : mThread([this] { run(); }) {}

DocumentWriter::~DocumentWriter()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    mThread.join();
}

void DocumentWriter::write(const QString &name, PropertyList data)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        bool replaced = false;
        for (auto &entry : mQueue) {
            if (entry.first == name) {
                // The newer data takes over the waiting entry's place: A, B, then A again writes
                // the second A first, then B.
                entry.second = std::move(data);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            mQueue.emplace_back(name, std::move(data));
        }
    }
    mWake.notify_all();
}

void DocumentWriter::flush()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return mQueue.empty() && !mWriting; });
}

quint64 DocumentWriter::completed() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mCompleted;
}

QString DocumentWriter::lastError() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLastError;
}

quint64 DocumentWriter::failed() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFailed;
}

void DocumentWriter::run()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        // Stopping alone does not end the loop: entries still queued are written first, and only
        // then does the empty queue lead to the return.
        mWake.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mQueue.empty()) {
            mIdle.notify_all();
            return; // stopping with nothing left
        }
        auto [name, data] = std::move(mQueue.front());
        mQueue.pop_front();
        // Set before unlocking, because the queue may already be empty while its last entry is
        // still being written; flush() would otherwise return too early.
        mWriting = true;
        lock.unlock();
        QString error;
        const bool ok = DocumentStore::writeDataToFile(name, data, &error);
        data = PropertyList();
        lock.lock();
        mWriting = false;
        ++mCompleted;
        mLastError = ok ? QString() : error;
        if (!ok) {
            ++mFailed;
        }
        if (mQueue.empty()) {
            mIdle.notify_all();
        }
    }
}
