// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentWriteQueue.h"

#include "platform/foundation/DocumentStore.h"

#include <QtDebug>

#include <algorithm>

DocumentWriteQueue &DocumentWriteQueue::shared()
{
    static DocumentWriteQueue queue;
    return queue;
}

DocumentWriteQueue::~DocumentWriteQueue()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) {
        mThread.join(); // the thread empties the queue before it ends
    }
}

void DocumentWriteQueue::enqueue(const QString &path, Bytes bytes, Failure failed)
{
    {
        std::lock_guard lock(mMutex);
        auto queued = std::find_if(mJobs.begin(), mJobs.end(), [&](const Job &job) { return job.path == path; });
        if (queued != mJobs.end()) {
            queued->bytes = std::move(bytes);
            queued->failed = std::move(failed);
        } else {
            mJobs.push_back(Job{path, std::move(bytes), std::move(failed)});
        }
        if (!mThread.joinable()) {
            mThread = std::thread([this] { run(); });
        }
    }
    mWake.notify_one();
}

void DocumentWriteQueue::finish()
{
    std::unique_lock lock(mMutex);
    mDone.wait(lock, [this] { return mJobs.empty() && !mBusy; });
}

int DocumentWriteQueue::failures() const
{
    std::lock_guard lock(mMutex);
    return mFailures;
}

void DocumentWriteQueue::run()
{
    std::unique_lock lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return !mJobs.empty() || mStopping; });
        if (mJobs.empty()) {
            return; // stopping, and nothing is left to write
        }
        Job job = std::move(mJobs.front());
        mJobs.pop_front();
        mBusy = true;
        lock.unlock();
        const QByteArray bytes = job.bytes();
        QString error = QStringLiteral("%1: the data cannot be written as a property list").arg(job.path);
        const bool written = !bytes.isNull() && DocumentStore::replaceFile(job.path, bytes, &error);
        if (!written) {
            qWarning("could not write %s", qPrintable(error));
            if (job.failed) {
                job.failed(error);
            }
        }
        lock.lock();
        mBusy = false;
        mFailures += written ? 0 : 1;
        if (mJobs.empty()) {
            mDone.notify_all();
        }
    }
}
