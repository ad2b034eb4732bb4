// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/FlickrUploadThread.h"

#include <QMetaObject>

FlickrUploadThread::FlickrUploadThread(QObject *context, std::shared_ptr<FlickrTransmitter> client)
    : mLine(std::make_shared<Line>()), mClient(std::move(client))
{
    mLine->context = context;
}

FlickrUploadThread::~FlickrUploadThread()
{
    {
        std::lock_guard lock(mLine->mutex);
        mLine->cut = true;
    }
    mLine->changed.notify_all();
    if (mThread.joinable()) {
        mThread.join();
    }
}

void FlickrUploadThread::start(std::function<void(FlickrUploadThread &)> body)
{
    if (mThread.joinable()) {
        return;
    }
    mThread = std::thread([this, body = std::move(body)] { body(*this); });
}

bool FlickrUploadThread::post(std::function<void()> work, std::shared_ptr<bool> done)
{
    std::shared_ptr<Line> line = mLine;
    // Posting under the lock: the context cannot go away meanwhile, since the owner cuts the
    // line (under the same lock) before the context ends.
    std::lock_guard lock(line->mutex);
    if (line->cut || !line->context) {
        return false;
    }
    QMetaObject::invokeMethod(
        line->context,
        [line, work = std::move(work), done = std::move(done)] {
            {
                std::lock_guard check(line->mutex);
                if (line->cut) {
                    return;
                }
            }
            // Main thread: the owner can only cut the line between two events, not during this.
            work();
            if (done) {
                std::lock_guard finished(line->mutex);
                *done = true;
                line->changed.notify_all();
            }
        },
        Qt::QueuedConnection);
    return true;
}

bool FlickrUploadThread::runOnMainThread(std::function<void()> work)
{
    return post(std::move(work), nullptr);
}

bool FlickrUploadThread::runOnMainThreadAndWait(std::function<void()> work)
{
    auto done = std::make_shared<bool>(false);
    if (!post(std::move(work), done)) {
        return false;
    }
    std::unique_lock lock(mLine->mutex);
    mLine->changed.wait(lock, [&] { return *done || mLine->cut; });
    return *done;
}

bool FlickrUploadThread::isCancelled() const
{
    std::lock_guard lock(mLine->mutex);
    return mLine->cut;
}
