// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// One background thread that does file work in the order it was asked for, so that the
// interface never waits for a disk. The melt-state files, the autosave and the kept photo all go
// through the shared queue, so every file lands after each one asked for before it: a crash
// leaves the files as they were after some step, never a newer one beside an older one it
// belongs to. Whatever is queued is done before the queue ends (at a normal exit for the shared
// one).
class DocumentWriteQueue {
public:
    // File work, on the queue's thread: false, with the reason in `error`, when it failed.
    using Work = std::function<bool(QString *error)>;
    // Told on the queue's thread, just after the work, whether it was done, and if not why.
    using Done = std::function<void(bool done, const QString &error)>;

    static DocumentWriteQueue &shared();
    DocumentWriteQueue() = default;
    // Finishes what is queued, then stops.
    ~DocumentWriteQueue();
    DocumentWriteQueue(const DocumentWriteQueue &) = delete;
    DocumentWriteQueue &operator=(const DocumentWriteQueue &) = delete;

    // Work that replaces the file at `path` as a whole. When work queued since the last run()
    // replaces the same file and has not started, it gives way to this one, in its place (and is
    // not told): only the newest state of a file matters. Work given to run() is never overtaken,
    // nor does it overtake.
    void replace(const QString &path, Work work, Done done = {});
    // Work that runs after everything asked for before it.
    void run(Work work, Done done = {});
    // Returns once everything asked for so far is done (or has failed), lifting a hold first. On
    // the queue's own thread (from inside its work) it returns at once: what came before is done.
    void finish();
    // Queued work waits, in order, until release() or finish(): a new picture's first frame goes
    // on screen before its files take the disk and the processor.
    void hold();
    void release();

    // Files that belong with others which could not be written (the grid of a picture whose
    // texture the disk had no room for) are refused, with `reason`, until accept(): writing them
    // would pair them with the older files still there. Paths are absolute.
    void refuse(const QString &path, const QString &reason);
    void accept(const QString &path);
    // Why writes to `path` are refused; empty when they are not.
    QString refusal(const QString &path) const;

    // A Done that tells `told`, on the application's (interface) thread, of a failure; told
    // nothing when the work was done, or when the application is gone.
    static Done failureOnInterfaceThread(std::function<void(const QString &error)> told);

private:
    void enqueue(QString path, Work work, Done done);
    void serve();

    struct Job {
        QString path; // the file it replaces; empty for other work
        Work work;
        Done done;
    };
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<Job> mJobs;
    bool mBusy = false;
    bool mHeld = false;
    int mWaiting = 0;
    bool mStopping = false;
    std::thread mThread;
    mutable std::mutex mRefusedMutex;
    std::map<QString, QString> mRefused;
};
