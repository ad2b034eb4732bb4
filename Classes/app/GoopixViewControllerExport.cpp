// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's exports are its ExportController's.
#include "Classes/app/GoopixViewController.h"

#include "Classes/app/ExportController.h"

// Passes the screen's export requests unchanged to its export controller; the label, the callback
// and the result go through without anything being kept here.
void GoopixViewController::exportPicture() { mExports->exportPicture(); }

// The short form supplies the label itself, translated in ExportController's context, and passes
// neither a callback nor a size to fit.
void GoopixViewController::startExport(const QString &path, int quality)
{
    mExports->startExport(path, quality, ExportController::tr("Exporting the picture at full resolution…"));
}

void GoopixViewController::startExport(const QString &path, int quality, const QString &label,
                                       std::function<void(const PictureExport::Result &)> done, QSize fitInto)
{
    // The callback came by value, so it is moved on and not copied again.
    mExports->startExport(path, quality, label, std::move(done), fitInto);
}

PictureExport::Result GoopixViewController::exportPictureTo(const QString &path, int quality)
{
    return mExports->exportPictureTo(path, quality);
}

bool GoopixViewController::isExporting() const { return mExports->isExporting(); }
