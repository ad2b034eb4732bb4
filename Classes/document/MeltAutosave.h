// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/PropertyList.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DocumentView;
class Goopix;
class Timer;

// The melt written to the melt-state files on the write queue, away from the interface thread:
// shortly after each step and at most once a second, the newest grid each time. A new picture's
// files wait for its first frame. How the writes went is counted; a failure is told once, until
// a write succeeds again.
class MeltAutosave : public QObject {
    Q_OBJECT
public:
    static constexpr double kInterval = 1.0;

    // `engine` gives the engine whose grid is written now.
    MeltAutosave(DocumentView *view, std::function<std::shared_ptr<Goopix>()> engine, QObject *parent = nullptr);
    ~MeltAutosave() override;

    void soon();
    void now();
    // Told after each grid is queued, for the files that follow it.
    void setAfterGrid(std::function<void()> afterGrid) { mAfterGrid = std::move(afterGrid); }
    // A file of the melt, written after everything queued before it.
    void writeLater(const QString &name, PropertyList data);
    // The writes queued from now on wait until the view's next frame, but never long.
    void holdUntilShown();
    // A write that has not started yet is dropped; the queue is waited for.
    void cancelPendingAndFinish();
    void finish();
    // Stops for good: no timer runs and nothing more is written.
    void shutDown();

    quint64 written() const;
    quint64 failed() const;

signals:
    // The last write failed (told once until one succeeds again).
    void failedToSave(const QString &reason);

private:
    struct Tally;
    DocumentView *mView;
    std::function<std::shared_ptr<Goopix>()> mEngine;
    std::shared_ptr<Tally> mTally;
    std::shared_ptr<Timer> mTimer;
    std::function<void()> mAfterGrid;
    double mLast = -1.0e9;
    bool mFailureShown = false;
    bool mWaitingForFrame = false;
};
