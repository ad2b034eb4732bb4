// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/export/AnimationExportRequest.h"
#include "Classes/export/AnimationSource.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <thread>

// One export of the wobble as a looping animation, on a thread of its own: it draws every frame
// with its own GL context and hands it to the encoder, which runs on a second thread meanwhile;
// memory holds a few frames.
// Progress and the end are signalled; connected in the interface thread, they arrive there.
class AnimationExport : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Written, Cancelled, Failed };
    Q_ENUM(Outcome)
    // Frames drawn ahead of the encoder.
    static constexpr size_t kQueuedFrames = 2;

    AnimationExport(AnimationSource source, AnimationExportRequest request, QObject *parent = nullptr);
    // Cancels a running export and waits for its thread.
    ~AnimationExport() override;

    // The frame size the request comes to for this source, without drawing anything; an empty
    // size with a message when the request cannot be met (a width too large names the largest
    // the format, the memory and `drawable`, GL's largest viewport, allow). At full resolution
    // the frame is the photo's own size when the content is the photo's shape.
    static QSize frameSizeFor(const AnimationSource &source, const AnimationExportRequest &request,
                              QSize contentPixels, QSize drawable, QString *error);

    void start();
    // Asks the thread to stop after the frame it is on; finished() follows with Cancelled.
    void cancel() { mCancel = true; }
    // Blocks until the thread has ended (after finished() was emitted from it).
    void wait();
    bool isRunning() const { return mRunning; }

    const AnimationExportRequest &request() const { return mRequest; }

signals:
    void progressed(int framesDone, int framesTotal);
    // `message` says in plain words what happened; `size` and `frames` describe the file written.
    void finished(AnimationExport::Outcome outcome, const QString &message);

private:
    void run();
    bool produce(QString *message, bool *cancelled);

    AnimationSource mSource;
    AnimationExportRequest mRequest;
    std::thread mThread;
    std::atomic<bool> mCancel{false};
    std::atomic<bool> mRunning{false};
};
