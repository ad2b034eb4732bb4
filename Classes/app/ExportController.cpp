// SPDX-License-Identifier: GPL-3.0-or-later
// The still export is a PictureExportJob behind a progress dialog with Cancel, the animation
// export its AnimationExporter's job; each is told when the other holds the screen's one export.
#include "Classes/app/ExportController.h"

#include "Classes/app/AnimationExporter.h"
#include "Classes/app/ExportCloseGuard.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/TitleRoom.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeshSnapshot.h"
#include "Classes/export/PictureExportJob.h"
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

#include <memory>

namespace {
// Takes a picture export from the questions about file and quality, through a job on its own
// thread, to the word on how it went. exportPicture asks and hands over to startExport, which sets
// up the dialog and the job; the job's signals come back queued, the last one to finishPicture.
// The shared state is mPictureJob: set in startExport and reset in finishPicture, it makes
// isExporting true in between, so a second start is refused. exportPictureTo instead runs a local
// job and blocks until it has ended.
const QString kFolderKey = QStringLiteral("export_folder");
const QString kQualityKey = QStringLiteral("export_quality");
constexpr int kProgressSteps = 1000;

QString startFolder()
{
    // The folder may have gone since it was remembered, so it must still exist. The empty check is
    // needed as well, because QDir takes an empty path for the working directory.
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
    // The callback reads mPictureJob at the moment it is asked, so nothing has to be reported when
    // a still export starts or ends.
    mAnimations->setOtherExportRunning([this] { return isExportingPicture(); });
}

ExportController::~ExportController()
{
    if (mPictureJob) {
        // The thread signals into this object: it must end before the object does.
        disconnect(mPictureJob.get(), nullptr, this, nullptr);
        // Cancel comes first because wait blocks this thread until the job's thread has ended. An
        // export cut off here never calls its `done`.
        mPictureJob->cancel();
        mPictureJob->wait();
    }
}

// Stays true after the job has sent its result, until finishPicture has run on the interface
// thread.
bool ExportController::isExportingPicture() const { return mPictureJob != nullptr; }

bool ExportController::isExporting() const { return isExportingPicture() || mAnimations->isRunning(); }

QStringList ExportController::pictureFilters()
{
    QStringList filters;
    // The filters must match kAll in number and order, since exportPicture uses a filter's index
    // to pick the format. A format without a case here would shift those after it.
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
    // Stored before the quality question, so the folder is remembered even when that question is
    // cancelled.
    UserDefaults::openState()->setValue(kFolderKey, QFileInfo(path).absolutePath());
    int quality = UserDefaults::open()->value(kQualityKey, 92).toInt();
    // The dereference relies on the path having a known extension by now. For PNG the quality is
    // neither asked for nor stored, only passed along.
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
    // exportPicture has checked this too, but its dialogs run an event loop in which another
    // export can start, and other callers come straight here.
    if (!mScreen->melter() || isExporting() || !format) {
        return false;
    }
    auto *progress = new QProgressDialog(label, tr("Cancel"), 0, kProgressSteps, mScreen->window());
    // ExportCloseGuard looks the dialog up by this name, so the two must change together.
    progress->setObjectName(QStringLiteral("exportProgress"));
    progress->setWindowTitle(tr("Export Picture"));
    TitleRoom::make(progress);
    ExportCloseGuard::holdWindow(progress);
    progress->setMinimumDuration(400);
    // Without these two the dialog would reset and hide itself on reaching 1000 steps, before
    // `finished` has arrived. It is deleted there instead, which also gives the window's parts
    // back.
    progress->setAutoClose(false);
    progress->setAutoReset(false);

    // The snapshot is taken on the calling thread before the job starts; the job is not handed the
    // melter itself.
    mPictureJob = std::make_unique<PictureExportJob>(MeshSnapshot::of(*mScreen->melter()),
                                                     PictureExport::Options{path, *format, quality, fitInto});
    PictureExportJob *job = mPictureJob.get();
    connect(progress, &QProgressDialog::canceled, job, &PictureExportJob::cancel);
    QPointer<QProgressDialog> dialog(progress);
    connect(job, &PictureExportJob::progressed, progress, [dialog](double share) {
        if (dialog) {
            // A share of 0.25 becomes step 250 of 1000.
            dialog->setValue(int(share * kProgressSteps));
        }
    }, Qt::QueuedConnection);
    // Queued, because finishPicture waits for the job's thread and destroys the job: called
    // directly on that thread, it would wait for itself. Widgets may only be touched on the
    // interface thread as well.
    connect(job, &PictureExportJob::finished, this, [this, dialog, done = std::move(done)](const PictureExport::Result &result) {
        if (dialog) {
            dialog->deleteLater();
        }
        finishPicture(result, done);
    }, Qt::QueuedConnection);
    job->start();
    return true;
}

void ExportController::finishPicture(const PictureExport::Result &result,
                                     const std::function<void(const PictureExport::Result &)> &done)
{
    // The thread has handed over its result and ends now.
    const QString path = mPictureJob ? mPictureJob->options().path : QString();
    if (mPictureJob) {
        mPictureJob->wait();
        // Reset before `done` is called, so that the callback can start another export.
        mPictureJob.reset();
    }
    // The callback gets every outcome, cancelled and failed ones included, and pictureExported is
    // not emitted.
    if (done) {
        done(result);
        return;
    }
    if (result.cancelled) {
        return;
    }
    if (result.ok) {
        emit pictureExported(path);
    }
    // A success without a message only emits the signal, one with a message also shows an
    // information box, and a failure shows a warning.
    if (!result.ok || !result.message.isEmpty()) {
        auto *box = new QMessageBox(result.ok ? QMessageBox::Information : QMessageBox::Warning, tr("Export Picture"),
                                    result.ok ? tr("The picture was exported.") : tr("The picture could not be exported."),
                                    QMessageBox::Ok, mScreen->window());
        box->setObjectName(QStringLiteral("exportMessage"));
        box->setInformativeText(result.message);
        box->setAttribute(Qt::WA_DeleteOnClose);
        InterfaceObserver::openMessageBox(box, mScreen->interfaceObserver());
    }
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
    // A job of its own all the same: the export makes a GL context on its own thread.
    PictureExportJob job(MeshSnapshot::of(*mScreen->melter()), {path, *format, quality});
    PictureExport::Result result;
    // The direct connection writes the result on the job's thread while this one is blocked in
    // wait, where a queued call could not be delivered. The result is read only after wait
    // returns.
    connect(&job, &PictureExportJob::finished, &job, [&result](const PictureExport::Result &r) { result = r; },
            Qt::DirectConnection);
    job.start();
    job.wait();
    return result;
}
