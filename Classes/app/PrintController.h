// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/PictureExport.h"

#include <QObject>
#include <QPointer>

#include <memory>

class GoopixViewController;
class QMenu;
class QPrinter;
class StatusBar;

// File → Print…: Qt's print dialog, then the melt drawn at the printer's own resolution to fill
// the page's printable area in the picture's shape, centred, away from the interface thread
// with the export's progress.
class PrintController : public QObject {
    Q_OBJECT
public:
    PrintController(GoopixViewController *controller, StatusBar *status, QObject *parent);

    void addFileItem(QMenu *file);
    void showDialog();
    // Prints on a printer already set up (the dialog's, or a PDF file's); false when it cannot start.
    bool print(std::shared_ptr<QPrinter> printer);
    bool isPrinting() const { return mPrinter != nullptr; }

signals:
    void printFinished(bool ok);

private:
    void finish(const QString &path, const PictureExport::Result &result);
    void fail(const QString &reason);

    QPointer<GoopixViewController> mController;
    QPointer<StatusBar> mStatus;
    std::shared_ptr<QPrinter> mPrinter;
};
