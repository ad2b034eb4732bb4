// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/PropertyList.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// Writes document-store files on a thread of its own, so the interface never waits for a disk.
// Each write goes through DocumentStore and so replaces its file atomically. A newer write of a
// file that is still waiting replaces the waiting one: only the latest state matters.
class DocumentWriter {
public:
    DocumentWriter();
    // Finishes what is queued, then stops.
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter &) = delete;
    DocumentWriter &operator=(const DocumentWriter &) = delete;

    void write(const QString &name, PropertyList data);
    // Returns once everything queued so far is on disk (or has failed).
    void flush();

    // Writes finished, and those of them that failed; for the status line and tests.
    quint64 completed() const;
    quint64 failed() const;
    // Why the latest finished write failed; empty when it succeeded.
    QString lastError() const;

private:
    void run();

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<std::pair<QString, PropertyList>> mQueue;
    bool mWriting = false;
    bool mStopping = false;
    quint64 mCompleted = 0;
    quint64 mFailed = 0;
    QString mLastError;
    std::thread mThread;
};
