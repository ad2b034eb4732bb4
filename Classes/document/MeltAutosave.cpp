// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/document/MeltAutosave.h"

#include "Classes/document/DocumentView.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeltStateStore.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentWriteQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

#include <QPointer>
#include <QTimer>

#include <mutex>

namespace {
// The files of a new picture wait for its first frame, but never longer than this.
constexpr int kLongestWriteHoldMs = 500;
} // namespace

struct MeltAutosave::Tally {
    std::mutex mutex;
    quint64 written = 0;
    quint64 failed = 0;
    QString lastError;
};

MeltAutosave::MeltAutosave(DocumentView *view, std::function<std::shared_ptr<Goopix>()> engine, QObject *parent)
    : QObject(parent), mView(view), mEngine(std::move(engine)), mTally(std::make_shared<Tally>())
{
}

MeltAutosave::~MeltAutosave() { shutDown(); }

void MeltAutosave::soon()
{
    if (mTimer || !mTally) {
        return; // one is on its way and will take the newest grid
    }
    const double wait = mLast + kInterval - RunLoop::main().mediaTime();
    if (wait <= 0.0) {
        now();
        return;
    }
    QPointer<MeltAutosave> self(this);
    mTimer = RunLoop::main().scheduleTimer(wait, false, [self](Timer &) {
        if (self) {
            self->mTimer.reset();
            self->now();
        }
    });
}

void MeltAutosave::now()
{
    const std::shared_ptr<Goopix> engine = mEngine ? mEngine() : nullptr;
    if (!engine || !mTally) {
        return;
    }
    mLast = RunLoop::main().mediaTime();
    // The last autosave failed: the user hears of it once, until one succeeds again.
    QString failure;
    {
        std::lock_guard lock(mTally->mutex);
        failure = mTally->lastError;
    }
    if (failure.isEmpty()) {
        mFailureShown = false;
    } else if (!mFailureShown) {
        mFailureShown = true;
        emit failedToSave(failure);
    }
    if (engine->hasNewImage()) {
        // A new picture's grid goes to the disk with its texture, made at its first frame: one
        // written before would stand on the old picture if the program were killed between.
        if (mView && !mWaitingForFrame) {
            mWaitingForFrame = true;
            QPointer<MeltAutosave> self(this);
            mView->afterNextFrame([self] {
                if (self) {
                    self->mWaitingForFrame = false;
                    self->soon();
                }
            });
        }
        return;
    }
    if (engine->gridIsFinite()) {
        writeLater(MeltStateStore::meshFile(), engine->createMeshDirectory());
        if (mAfterGrid) {
            mAfterGrid();
        }
    }
}

void MeltAutosave::writeLater(const QString &name, PropertyList data)
{
    if (!mTally) {
        return;
    }
    // The tally outlives the document while the write is on its way.
    DocumentStore::writeDataToFileLater(name, std::move(data), {}, [tally = mTally](bool ok, const QString &error) {
        std::lock_guard lock(tally->mutex);
        ++tally->written;
        tally->failed += ok ? 0 : 1;
        tally->lastError = ok ? QString() : error;
    });
}

void MeltAutosave::holdUntilShown()
{
    // A new picture's files (its texture, the photo kept at full resolution, the melt) and the
    // previous photo's parts for the history wait, in order, until its first frame is on screen.
    DocumentWriteQueue::shared().hold();
    if (mView) {
        mView->afterNextFrame([] { DocumentWriteQueue::shared().release(); });
    }
    QTimer::singleShot(kLongestWriteHoldMs, this, [] { DocumentWriteQueue::shared().release(); });
}

void MeltAutosave::cancelPendingAndFinish()
{
    if (mTimer) {
        mTimer->invalidate();
        mTimer.reset();
    }
    finish();
}

void MeltAutosave::finish() { DocumentWriteQueue::shared().finish(); }

void MeltAutosave::shutDown()
{
    if (mTimer) {
        mTimer->invalidate();
        mTimer.reset();
    }
    if (mTally) {
        DocumentWriteQueue::shared().finish(); // the writes in flight
        mTally.reset();
    }
}

quint64 MeltAutosave::written() const
{
    if (!mTally) {
        return 0;
    }
    std::lock_guard lock(mTally->mutex);
    return mTally->written;
}

quint64 MeltAutosave::failed() const
{
    if (!mTally) {
        return 0;
    }
    std::lock_guard lock(mTally->mutex);
    return mTally->failed;
}
