// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/export/AnimationExport.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AlertView;
class GoopixViewController;
#include <QProgressDialog>

// File → Export Animation…: asks what to write, takes the melt from the screen, runs the export
// on its thread behind a progress bar with Cancel, and says plainly how it ended when it did
// not succeed. One export runs at a time.
class AnimationExporter : public QObject {
    Q_OBJECT
public:
    explicit AnimationExporter(GoopixViewController *controller);
    ~AnimationExporter() override;

    // Opens the export dialog; its OK starts the export.
    void showDialog();
    // Starts an export of the current melt; false with a plain message when none can start.
    bool start(const AnimationExportRequest &request, QString *error);
    bool isRunning() const { return mExport != nullptr; }
    void cancel();
    // Asked before an export starts: whether the screen's other export (the still picture) runs.
    void setOtherExportRunning(std::function<bool()> running) { mOtherExportRunning = std::move(running); }

    // The screen's melt as an export draws it, or none (no picture, no GL context).
    std::optional<AnimationSource> captureSource(QString *error) const;
    // The wobble's period at its current speed, in seconds.
    double wobblePeriod() const;

    QProgressDialog *progressDialog() const { return mProgress; }
    // How the last export ended, and its message.
    std::optional<AnimationExport::Outcome> lastOutcome() const { return mLastOutcome; }
    QString lastMessage() const { return mLastMessage; }
    // The file the last export wrote; empty until one was written.
    QString lastFile() const { return mLastFile; }

signals:
    void exportFinished(AnimationExport::Outcome outcome, const QString &message);

private:
    void finished(AnimationExport::Outcome outcome, const QString &message);
    void makeProgress(const QString &name);

    GoopixViewController *mController;
    std::unique_ptr<AnimationExport> mExport;
    std::function<bool()> mOtherExportRunning;
    QPointer<QProgressDialog> mProgress;
    std::optional<AnimationExport::Outcome> mLastOutcome;
    QString mLastMessage;
    QString mDestination;
    QString mLastFile;
};
