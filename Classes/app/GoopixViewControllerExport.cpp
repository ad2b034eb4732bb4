// SPDX-License-Identifier: GPL-3.0-or-later
// Exporting the melt at the kept photo's full resolution: where to and how, a progress dialog
// with Cancel while the worker draws and encodes, and a plain word on how it went.
#include "Classes/app/GoopixViewController.h"

#include "Classes/app/ExportCloseGuard.h"
#include "Classes/app/TitleRoom.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeshSnapshot.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/InterfaceObserver.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <memory>

namespace {
const QString kFolderKey = QStringLiteral("export_folder");
const QString kQualityKey = QStringLiteral("export_quality");
constexpr int kProgressSteps = 1000;

QString startFolder()
{
    const QString remembered = UserDefaults::openState()->value(kFolderKey).toString();
    if (!remembered.isEmpty() && QDir(remembered).exists()) {
        return remembered;
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir(pictures).exists() ? pictures : QDir::homePath();
}
} // namespace

void GoopixViewController::exportPicture()
{
    if (!melter() || mExporting) {
        return;
    }
    const QString png = tr("PNG picture (*.png)");
    const QString jpeg = tr("JPEG picture (*.jpg *.jpeg)");
    const QString webp = tr("WebP picture (*.webp)");
    QString filter = png;
    QString path = QFileDialog::getSaveFileName(window(), tr("Export Picture"),
                                                QDir(startFolder()).filePath(tr("Melted photo") + QStringLiteral(".png")),
                                                png + QStringLiteral(";;") + jpeg + QStringLiteral(";;") + webp, &filter);
    if (path.isEmpty()) {
        return;
    }
    if (!PictureExport::formatForPath(path)) {
        // No known extension: the chosen format's.
        path += filter == jpeg ? QStringLiteral(".jpg") : filter == webp ? QStringLiteral(".webp") : QStringLiteral(".png");
    }
    UserDefaults::openState()->setValue(kFolderKey, QFileInfo(path).absolutePath());
    int quality = UserDefaults::open()->value(kQualityKey, 92).toInt();
    if (*PictureExport::formatForPath(path) != PictureExport::Format::Png) {
        bool ok = false;
        quality = QInputDialog::getInt(window(), tr("Export Picture"), tr("Quality (1 to 100):"), quality, 1, 100, 1, &ok);
        if (!ok) {
            return;
        }
        UserDefaults::open()->setValue(kQualityKey, quality);
    }
    startExport(path, quality);
}

void GoopixViewController::startExport(const QString &path, int quality)
{
    startExport(path, quality, tr("Exporting the picture at full resolution…"), {});
}

void GoopixViewController::startExport(const QString &path, int quality, const QString &label,
                                       std::function<void(const PictureExport::Result &)> done, QSize fitInto)
{
    const auto format = PictureExport::formatForPath(path);
    if (!melter() || mExporting || !format) {
        return;
    }
    mExporting = true;
    const MeshSnapshot mesh = MeshSnapshot::of(*melter());
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto *progress = new QProgressDialog(label, tr("Cancel"), 0,
                                         kProgressSteps, window());
    progress->setObjectName(QStringLiteral("exportProgress"));
    progress->setWindowTitle(tr("Export Picture"));
    TitleRoom::make(progress);
    ExportCloseGuard::holdWindow(progress);
    progress->setMinimumDuration(400);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    connect(progress, &QProgressDialog::canceled, progress, [cancel] { *cancel = true; });

    QPointer<GoopixViewController> self(this);
    QPointer<QProgressDialog> dialog(progress);
    const PictureExport::Options options{path, *format, quality, fitInto};
    QThread *worker = QThread::create([=] {
        const PictureExport::Result result = PictureExport::run(mesh, options, [=](double done) {
            QMetaObject::invokeMethod(qApp, [dialog, done] {
                if (dialog) {
                    dialog->setValue(int(done * kProgressSteps));
                }
            }, Qt::QueuedConnection);
            return !*cancel;
        });
        QMetaObject::invokeMethod(qApp, [self, dialog, result, done, options] {
            if (dialog) {
                dialog->deleteLater();
            }
            if (!self) {
                return;
            }
            self->mExporting = false;
            if (done) {
                done(result);
                return;
            }
            if (result.cancelled) {
                return;
            }
            if (result.ok) {
                emit self->pictureExported(options.path);
            }
            if (!result.ok || !result.message.isEmpty()) {
                auto *box = new QMessageBox(result.ok ? QMessageBox::Information : QMessageBox::Warning,
                                            tr("Export Picture"),
                                            result.ok ? tr("The picture was exported.") : tr("The picture could not be exported."),
                                            QMessageBox::Ok, self->window());
                box->setObjectName(QStringLiteral("exportMessage"));
                box->setInformativeText(result.message);
                box->setAttribute(Qt::WA_DeleteOnClose);
                InterfaceObserver::openMessageBox(box, self->mInterfaceObserver);
            }
        }, Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

PictureExport::Result GoopixViewController::exportPictureTo(const QString &path, int quality)
{
    const auto format = PictureExport::formatForPath(path);
    if (!format) {
        PictureExport::Result result;
        result.message = tr("“%1” does not name a PNG, JPEG or WebP file.").arg(QFileInfo(path).fileName());
        return result;
    }
    if (!melter()) {
        PictureExport::Result result;
        result.message = tr("There is no melt to export.");
        return result;
    }
    const MeshSnapshot mesh = MeshSnapshot::of(*melter());
    PictureExport::Result result;
    // Its own thread all the same: the export makes a GL context of its own.
    std::unique_ptr<QThread> worker(QThread::create([&] { result = PictureExport::run(mesh, {path, *format, quality}); }));
    worker->start();
    worker->wait();
    return result;
}
