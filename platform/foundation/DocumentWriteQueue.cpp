// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentWriteQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <iterator>
#include <utility>

// Runs jobs one at a time on a background thread that the first job starts. Callers add to mJobs
// under mMutex, and serve() takes from the front and runs the work, then its done, with the mutex
// released. mWake tells the thread to look again; mIdle tells finish() that nothing is queued or
// running. hold() keeps further jobs from starting until release(), finish() or the destructor
// lifts it.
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
        // A hold left in place would keep serve() asleep with jobs queued, and the join below
        // would never return.
        mHeld = false;
    }
    mWake.notify_all();
    if (mThread.joinable()) {
        mThread.join(); // the thread empties the queue before it ends
    }
}

void DocumentWriteQueue::replace(const QString &path, Work work, Done done)
{
    enqueue(path, std::move(work), std::move(done));
}

void DocumentWriteQueue::run(Work work, Done done) { enqueue(QString(), std::move(work), std::move(done)); }

void DocumentWriteQueue::enqueue(QString path, Work work, Done done)
{
    {
        std::lock_guard lock(mMutex);
        // The newest state of a file takes the place of one still waiting since the last work
        // that is not a file's (the order with that is kept): with the melt and its history
        // written by turns, waiting writes would otherwise pile up behind a slow disk, each with
        // its bytes, and the disk fall ever further behind the screen.
        auto waiting = mJobs.end();
        if (!path.isEmpty()) {
            for (auto it = mJobs.rbegin(); it != mJobs.rend() && !it->path.isEmpty(); ++it) {
                if (it->path == path) {
                    waiting = std::prev(it.base());
                    break;
                }
            }
        }
        if (waiting != mJobs.end()) {
            waiting->work = std::move(work);
            waiting->done = std::move(done);
        } else {
            mJobs.push_back(Job{std::move(path), std::move(work), std::move(done)});
        }
        if (!mThread.joinable()) {
            mThread = std::thread([this] { serve(); });
        }
    }
    mWake.notify_one();
}

void DocumentWriteQueue::finish()
{
    std::unique_lock lock(mMutex);
    // A job or its done may call this on the queue's own thread, where waiting for mBusy to clear
    // would be waiting for itself.
    if (mThread.joinable() && std::this_thread::get_id() == mThread.get_id()) {
        return;
    }
    mHeld = false;
    ++mWaiting; // a hold asked for meanwhile does not stop the work this call waits for
    mWake.notify_one();
    // An empty list is not enough, because the last job leaves it before it runs.
    mIdle.wait(lock, [this] { return mJobs.empty() && !mBusy; });
    --mWaiting;
}

void DocumentWriteQueue::hold()
{
    std::lock_guard lock(mMutex);
    mHeld = true;
}

void DocumentWriteQueue::release()
{
    {
        std::lock_guard lock(mMutex);
        mHeld = false;
    }
    mWake.notify_one();
}

void DocumentWriteQueue::refuse(const QString &path, const QString &reason)
{
    std::lock_guard lock(mRefusedMutex);
    mRefused[path] = reason;
}

void DocumentWriteQueue::accept(const QString &path)
{
    std::lock_guard lock(mRefusedMutex);
    mRefused.erase(path);
}

QString DocumentWriteQueue::refusal(const QString &path) const
{
    std::lock_guard lock(mRefusedMutex);
    const auto found = mRefused.find(path);
    return found == mRefused.end() ? QString() : found->second;
}

DocumentWriteQueue::Done DocumentWriteQueue::failureOnInterfaceThread(std::function<void(const QString &error)> told)
{
    return [told = std::move(told)](bool done, const QString &error) {
        QCoreApplication *application = QCoreApplication::instance();
        if (done || !application || !told) {
            return;
        }
        // The done runs on the queue's thread, so the message is posted to the application's
        // thread with its own copies of told and error.
        QMetaObject::invokeMethod(application, [told, error] { told(error); }, Qt::QueuedConnection);
    };
}

void DocumentWriteQueue::serve()
{
    std::unique_lock lock(mMutex);
    for (;;) {
        // Stopping alone does not end the wait while jobs remain; they are run first.
        mWake.wait(lock, [this] { return (!mJobs.empty() && (!mHeld || mWaiting > 0)) || (mJobs.empty() && mStopping); });
        if (mJobs.empty()) {
            return; // stopping, and nothing is left to do
        }
        Job job = std::move(mJobs.front());
        mJobs.pop_front();
        // Set under the same lock as the removal, so finish() cannot see an empty list and an idle
        // thread in between.
        mBusy = true;
        lock.unlock();
        QString error;
        const bool done = job.work(&error);
        if (job.done) {
            job.done(done, error);
        }
        job = Job(); // what the work held (the file's bytes) goes before the next one starts
        lock.lock();
        mBusy = false;
        if (mJobs.empty()) {
            mIdle.notify_all();
        }
    }
}
