// SPDX-License-Identifier: GPL-3.0-or-later
// The still export runs on a worker thread of its own (it makes its own GL context) behind a
// progress dialog with Cancel; the animation export is its AnimationExporter's. Both are told
// that the other holds the screen's one export.
#include "Classes/app/ExportController.h"

#include "Classes/app/AnimationExporter.h"
#include "Classes/app/ExportCloseGuard.h"
#include "Classes/app/GoopixViewController.h"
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

ExportController::ExportController(GoopixViewController *screen)
    : QObject(screen), mScreen(screen), mAnimations(new AnimationExporter(screen))
{
    mAnimations->setOtherExportRunning([this] { return mPictureRunning; });
}

ExportController::~ExportController() = default;

bool ExportController::isExporting() const { return mPictureRunning || mAnimations->isRunning(); }

QStringList ExportController::pictureFilters()
{
    QStringList filters;
    for (const PictureExport::Format format : PictureExport::kAll) {
        switch (format) {
        case PictureExport::Format::Png: filters << tr("PNG picture (*.png)"); break;
        case PictureExport::Format::Jpeg: filters << tr("JPEG picture (*.jpg *.jpeg)"); break;
        case PictureExport::Format::WebP: filters << tr("WebP picture (*.webp)"); break;
        }
    }
    return filters;
}

void ExportController::exportPicture()
{
    if (!mScreen->melter() || isExporting()) {
        return;
    }
    const QStringList filters = pictureFilters();
    QString filter = filters.front();
    QString path = QFileDialog::getSaveFileName(
        mScreen->window(), tr("Export Picture"),
        QDir(startFolder()).filePath(tr("Melted photo") + QStringLiteral(".") + PictureExport::extension(PictureExport::kAll[0])),
        filters.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty()) {
        return;
    }
    if (!PictureExport::formatForPath(path)) {
        // No known extension: the chosen format's.
        const qsizetype chosen = std::max<qsizetype>(0, filters.indexOf(filter));
        path += QStringLiteral(".") + PictureExport::extension(PictureExport::kAll[chosen]);
    }
    UserDefaults::openState()->setValue(kFolderKey, QFileInfo(path).absolutePath());
    int quality = UserDefaults::open()->value(kQualityKey, 92).toInt();
    if (*PictureExport::formatForPath(path) != PictureExport::Format::Png) {
        bool ok = false;
        quality = QInputDialog::getInt(mScreen->window(), tr("Export Picture"), tr("Quality (1 to 100):"), quality, 1,
                                       100, 1, &ok);
        if (!ok) {
            return;
        }
        UserDefaults::open()->setValue(kQualityKey, quality);
    }
    startExport(path, quality, tr("Exporting the picture at full resolution…"));
}

bool ExportController::startExport(const QString &path, int quality, const QString &label,
                                   std::function<void(const PictureExport::Result &)> done, QSize fitInto)
{
    const auto format = PictureExport::formatForPath(path);
    if (!mScreen->melter() || isExporting() || !format) {
        return false;
    }
    mPictureRunning = true;
    const MeshSnapshot mesh = MeshSnapshot::of(*mScreen->melter());
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto *progress = new QProgressDialog(label, tr("Cancel"), 0, kProgressSteps, mScreen->window());
    progress->setObjectName(QStringLiteral("exportProgress"));
    progress->setWindowTitle(tr("Export Picture"));
    TitleRoom::make(progress);
    ExportCloseGuard::holdWindow(progress);
    progress->setMinimumDuration(400);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    connect(progress, &QProgressDialog::canceled, progress, [cancel] { *cancel = true; });

    QPointer<ExportController> self(this);
    QPointer<QProgressDialog> dialog(progress);
    const PictureExport::Options options{path, *format, quality, fitInto};
    QThread *worker = QThread::create([=] {
        const PictureExport::Result result = PictureExport::run(mesh, options, [=](double share) {
            QMetaObject::invokeMethod(qApp, [dialog, share] {
                if (dialog) {
                    dialog->setValue(int(share * kProgressSteps));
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
            self->mPictureRunning = false;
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
                                            QMessageBox::Ok, self->mScreen->window());
                box->setObjectName(QStringLiteral("exportMessage"));
                box->setInformativeText(result.message);
                box->setAttribute(Qt::WA_DeleteOnClose);
                InterfaceObserver::openMessageBox(box, self->mScreen->interfaceObserver());
            }
        }, Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return true;
}

PictureExport::Result ExportController::exportPictureTo(const QString &path, int quality)
{
    const auto format = PictureExport::formatForPath(path);
    if (!format) {
        PictureExport::Result result;
        result.message = tr("“%1” does not name a PNG, JPEG or WebP file.").arg(QFileInfo(path).fileName());
        return result;
    }
    if (!mScreen->melter()) {
        PictureExport::Result result;
        result.message = tr("There is no melt to export.");
        return result;
    }
    const MeshSnapshot mesh = MeshSnapshot::of(*mScreen->melter());
    PictureExport::Result result;
    // Its own thread all the same: the export makes a GL context of its own.
    std::unique_ptr<QThread> worker(QThread::create([&] { result = PictureExport::run(mesh, {path, *format, quality}); }));
    worker->start();
    worker->wait();
    return result;
}
