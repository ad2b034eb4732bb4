// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/PrintController.h"

#include "Classes/app/GoopixViewController.h"
#include "Classes/app/ShareController.h"
#include "platform/ui/InterfaceObserver.h"
#include "platform/ui/StatusBar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

// Prints the current melt by exporting it to a temporary PNG sized for the page, reading that back
// and drawing it centred. showDialog passes an accepted printer to print, which starts the export
// and returns; finish runs later from the export's callback and either draws the page or hands
// over to fail. mPrinter is held from the start of the export until finish or fail ends it, and
// isPrinting reads nothing else, so each ending resets it before emitting printFinished.
PrintController::PrintController(GoopixViewController *controller, StatusBar *status, QObject *parent)
    : QObject(parent), mController(controller), mStatus(status)
{
}

void PrintController::addFileItem(QMenu *file)
{
    QAction *item = file->addAction(tr("Pri&nt…"));
    item->setObjectName(QStringLiteral("printAction"));
    item->setShortcut(QKeySequence::Print);
    connect(item, &QAction::triggered, this, &PrintController::showDialog);
}

void PrintController::showDialog()
{
    if (!mController || !mController->melter() || isPrinting()) {
        return;
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    auto *dialog = new QPrintDialog(printer.get(), mController->window());
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog holds only a bare pointer to the printer; the copy captured here keeps it alive
    // for as long as the dialog exists.
    connect(dialog, &QDialog::accepted, this, [this, printer] { print(printer); });
    dialog->open();
}

bool PrintController::print(std::shared_ptr<QPrinter> printer)
{
    // showDialog's checks are repeated because the dialog does not block: the picture may have
    // gone or an export begun while it was open.
    if (!mController || !mController->melter() || isPrinting() || mController->isExporting() || !printer) {
        return false;
    }
    // The printable area in device pixels: 8 by 10 inches at 600 dots per inch gives 4800 × 6000,
    // which becomes the export's size.
    const QSize page = printer->pageLayout().paintRectPixels(printer->resolution()).size();
    if (page.isEmpty() || !QDir().mkpath(ShareController::cacheFolder())) {
        return false;
    }
    mPrinter = std::move(printer);
    const QString path = QDir(ShareController::cacheFolder()).filePath(QStringLiteral("print.png"));
    QPointer<PrintController> self(this);
    mController->startExport(path, 0, tr("Preparing the picture for the printer…"),
                             [self, path](const PictureExport::Result &result) {
                                 if (self) {
                                     self->finish(path, result);
                                 } else {
                                     QFile::remove(path);
                                 }
                             },
                             page);
    return true;
}

void PrintController::fail(const QString &reason)
{
    mPrinter.reset();
    if (mController) {
        auto *box = new QMessageBox(QMessageBox::Warning, tr("Print"), tr("The picture could not be printed."),
                                    QMessageBox::Ok, mController->window());
        box->setObjectName(QStringLiteral("printMessage"));
        box->setInformativeText(reason);
        box->setAttribute(Qt::WA_DeleteOnClose);
        InterfaceObserver::openMessageBox(box, mController->interfaceObserver());
    }
    emit printFinished(false);
}

void PrintController::finish(const QString &path, const PictureExport::Result &result)
{
    if (result.cancelled) {
        QFile::remove(path);
        mPrinter.reset();
        emit printFinished(false);
        return;
    }
    if (!result.ok) {
        QFile::remove(path);
        fail(result.message);
        return;
    }
    QImageReader reader(path);
    // Zero lifts QImageReader's memory limit, which a page at full printer resolution can exceed.
    reader.setAllocationLimit(0);
    const QImage picture = reader.read();
    QFile::remove(path);
    if (picture.isNull()) {
        fail(reader.errorString());
        return;
    }
    QPainter painter;
    if (!painter.begin(mPrinter.get())) {
        fail(tr("The printer did not take the page."));
        return;
    }
    // The painter's origin is the printable area's corner; the picture is centred in it, one of
    // its pixels to one of the printer's.
    const QSize page = mPrinter->pageLayout().paintRectPixels(mPrinter->resolution()).size();
    // A 4800 × 3600 picture on a 4800 × 6000 area is drawn at (0, 1200).
    painter.drawImage(QPoint((page.width() - picture.width()) / 2, (page.height() - picture.height()) / 2), picture);
    // The painter must let go of the printer before the reset below can destroy it.
    painter.end();
    mPrinter.reset();
    if (mStatus) {
        mStatus->showMessage(tr("The picture went to the printer."));
    }
    emit printFinished(true);
}
