// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/MeshSnapshot.h"
#include "Classes/engine/PictureExport.h"

#include <QObject>

#include <atomic>
#include <thread>

// One export of the still picture at full resolution, on a thread of its own (it makes its own
// GL context there), as AnimationExport runs the animation. Progress and the end are signalled
// from that thread; connected in the interface thread, they arrive there.
class PictureExportJob : public QObject {
    Q_OBJECT
public:
    PictureExportJob(MeshSnapshot mesh, PictureExport::Options options, QObject *parent = nullptr);
    // Cancels a running export and waits for its thread.
    ~PictureExportJob() override;

    void start();
    // Asks the thread to stop at its next progress; finished() follows, cancelled.
    void cancel() { mCancel = true; }
    // Blocks until the thread has ended (after finished() was emitted from it).
    void wait();
    bool isRunning() const { return mRunning; }

    const PictureExport::Options &options() const { return mOptions; }

signals:
    // How far it is, 0 to 1.
    void progressed(double done);
    void finished(const PictureExport::Result &result);

private:
    MeshSnapshot mMesh;
    PictureExport::Options mOptions;
    std::thread mThread;
    std::atomic<bool> mCancel{false};
    std::atomic<bool> mRunning{false};
};
