// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One background thread that replaces files in the order they were asked for, so that a large
// file written after a new picture keeps the interface thread free. A later write to the same
// path replaces a queued one that has not started. Whatever is queued is finished before the
// process exits normally; a crash leaves each file as it was or as it was last replaced whole.
class DocumentWriteQueue {
public:
    // Makes the file's bytes on the background thread, then replaces the file atomically.
    using Bytes = std::function<QByteArray()>;

    static DocumentWriteQueue &shared();
    ~DocumentWriteQueue();

    // Told on the background thread why a write failed.
    using Failure = std::function<void(const QString &error)>;

    void enqueue(const QString &path, Bytes bytes, Failure failed = {});
    // Returns once every write asked for so far is on disk (or has failed).
    void finish();
    // How many writes have failed since the start, as a warning counts them.
    int failures() const;

private:
    DocumentWriteQueue() = default;
    void run();

    struct Job {
        QString path;
        Bytes bytes;
        Failure failed;
    };
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDone;
    std::deque<Job> mJobs;
    bool mBusy = false;
    bool mStopping = false;
    int mFailures = 0;
    std::thread mThread;
};
