// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class FlickrTransmitter;

// The background upload's thread and its line to the main thread. The thread hands work to the
// main thread (through the event queue of a context object that lives there) and may wait for
// it to be done. When the owner ends the upload early, the line is cut first: a waiting thread
// wakes up with nothing done, later work is dropped, and the owner then waits for the thread to
// end, so the thread never outlives its owner. Only a request already under way is waited for.
class FlickrUploadThread {
public:
    // The thread's own reference to the client keeps it alive while the owner lets go of it.
    FlickrUploadThread(QObject *context, std::shared_ptr<FlickrTransmitter> client);
    // Cuts the line and waits for the thread.
    ~FlickrUploadThread();

    FlickrUploadThread(const FlickrUploadThread &) = delete;
    FlickrUploadThread &operator=(const FlickrUploadThread &) = delete;

    // Runs body on the new thread, once.
    void start(std::function<void(FlickrUploadThread &)> body);

    // --- For the thread ---
    const std::shared_ptr<FlickrTransmitter> &client() const { return mClient; }
    // Runs work on the main thread and waits until it is done. False, without waiting further,
    // when the line has been cut before the work could run.
    bool runOnMainThreadAndWait(std::function<void()> work);
    // Queues work for the main thread; false when the line has been cut.
    bool runOnMainThread(std::function<void()> work);
    // True once the owner has ended the upload: the thread should stop before its next request.
    bool isCancelled() const;

private:
    struct Line {
        std::mutex mutex;
        std::condition_variable changed;
        bool cut = false;
        QObject *context = nullptr; // lives as long as the line is not cut
    };
    bool post(std::function<void()> work, std::shared_ptr<bool> done);

    std::shared_ptr<Line> mLine;
    std::shared_ptr<FlickrTransmitter> mClient;
    std::thread mThread;
};
