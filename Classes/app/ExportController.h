// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/PictureExport.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class AnimationExporter;
class PictureExportJob;
class GoopixViewController;

// The screen's exports: the still picture at full resolution (File → Export…, and the copies
// and prints that need the picture as a file) and the wobble as an animation, which runs
// through its AnimationExporter. One export runs at a time, of either kind: a second is refused
// while one runs.
class ExportController : public QObject {
    Q_OBJECT
public:
    explicit ExportController(GoopixViewController *screen);
    ~ExportController() override;

    // Asks where to and, for JPEG and WebP, the quality, then exports.
    void exportPicture();
    // Exports the melt at full resolution to `path` away from the interface thread, with a
    // progress dialog and Cancel. Without `done` the user is told how it went; with it, `done`
    // is told instead. False, and nothing started, when an export runs or `path` names no
    // picture format.
    bool startExport(const QString &path, int quality, const QString &label,
                     std::function<void(const PictureExport::Result &)> done = {}, QSize fitInto = {});
    // The same export, waited for (scripts); nothing is shown.
    PictureExport::Result exportPictureTo(const QString &path, int quality);

    // A still or an animation export runs.
    bool isExporting() const;
    bool isExportingPicture() const;
    AnimationExporter &animations() const { return *mAnimations; }

    // The filters of the picture export's file dialog, one per picture format, PNG first.
    static QStringList pictureFilters();

signals:
    // An export the user asked for (File → Export…) was written to this file.
    void pictureExported(const QString &file);

private:
    void finishPicture(const PictureExport::Result &result, const std::function<void(const PictureExport::Result &)> &done);

    GoopixViewController *mScreen;
    AnimationExporter *mAnimations;
    std::unique_ptr<PictureExportJob> mPictureJob;
};
