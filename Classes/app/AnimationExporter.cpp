// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/AnimationExporter.h"

#include "Classes/app/ExportAnimationDialog.h"
#include "Classes/app/ExportCloseGuard.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/TitleRoom.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/WobbleLoop.h"
#include "Classes/view/DisplayTexture.h"
#include "Classes/view/EAGLView.h"
#include "Classes/engine/KeptPhoto.h"
#include "platform/gl/EAGLContext.h"
#include "platform/gl/TextureReadback.h"
#include "platform/ui/AlertView.h"

#include <QFileInfo>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>

// Runs one animation export at a time, from the dialog to the closing message. showDialog() hands
// the dialog's request to start(), which takes the melt's texture, mesh and screen placement
// through captureSource() and gives them to an AnimationExport. Progress and the end come back as
// queued signals. mExport doubles as the running flag: start() sets it and finished() clears it
// after waiting for the thread. cancel() only asks the export to stop, so the state stays
// "running" until finished() arrives.
AnimationExporter::AnimationExporter(GoopixViewController *controller)
    : QObject(controller), mController(controller)
{
}

AnimationExporter::~AnimationExporter()
{
    if (mExport) {
        // The thread signals into this object: it must end before the object does.
        disconnect(mExport.get(), nullptr, this, nullptr);
        // Cancelled first, so that the wait, which blocks this thread, does not last for the whole
        // export.
        mExport->cancel();
        mExport->wait();
    }
}

// Without a melter the period is worked out for a speed of 0.25, so the dialog has a length to
// offer in that case too.
double AnimationExporter::wobblePeriod() const
{
    const auto &melter = mController->melter();
    return WobbleLoop::periodFor(melter ? melter->animationSpeed() : 0.25f);
}

// On failure `error` receives only the end of a sentence; start() puts it after the file's name.
// The pointer is written without a check, so it must not be null.
std::optional<AnimationSource> AnimationExporter::captureSource(QString *error) const
{
    EAGLView *view = mController->renderView();
    const std::shared_ptr<Goopix> &melter = mController->melter();
    if (!view || !view->context() || !melter || !melter->vertices()) {
        *error = tr("there is no picture to export");
        return std::nullopt;
    }
    // A pending frame makes the texture first, and a sharper texture on its way is waited for:
    // the export draws what the screen shows.
    view->drawView();
    if (view->displayTexture() && view->displayTexture()->isPending()) {
        view->displayTexture()->waitForPending();
        view->drawView();
    }
    // OpenGL texture names belong to a context, so the view's context has to be current before the
    // texture is read.
    EAGLContext::setCurrentContext(view->context().get());
    AnimationSource source;
    // A display texture of 0 means there is none; the melter's image texture with its fixed side
    // is read instead. Both are read as squares.
    const bool display = melter->displayTexture() != 0;
    const int side = display ? melter->displayTextureSide() : Goopix::kTextureSide;
    source.texture = readTexture(display ? melter->displayTexture() : melter->imgTexture(), QSize(side, side));
    if (source.texture.isNull()) {
        *error = tr("the picture's texture could not be read");
        return std::nullopt;
    }
    source.mesh = MeshSnapshot::of(*melter);
    source.animationSpeed = melter->animationSpeed();
    source.keptPhoto = true;
    source.viewSize = view->frameSize();
    source.renderFrame = view->renderFrame();
    // The content frame's place on the screen, in device pixels, as the view lays it out.
    const FramePlacement place = view->placement();
    const QSize canvas(view->backingPixelWidth(), view->backingPixelHeight());
    // Device pixels for one unit of the view's width: 960 pixels across a view 320 wide give 3.
    // The max() keeps a view without width from dividing by zero.
    const double ratio = static_cast<double>(canvas.width()) / std::max(1, view->width());
    const double w = source.viewSize.width * place.scale() * ratio;
    const double h = source.viewSize.height * place.scale() * ratio;
    source.screenCanvas = canvas;
    source.screenPixels = QSize(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
    const int left = static_cast<int>(std::lround(place.offset().x() * ratio));
    // The bottom margin is what gets rounded, and the top edge is derived from it and the rounded
    // height. With a canvas 100 high, a scaled offset of 10.5 and a height of 50.5, the margin is
    // 39 and the height 51, so the top lies at 10; rounding the offset itself would give 11.
    const int bottom = static_cast<int>(std::lround(canvas.height() - place.offset().y() * ratio - h));
    source.screenOrigin = QPoint(left, canvas.height() - bottom - source.screenPixels.height());
    return source;
}

void AnimationExporter::showDialog()
{
    if (mExport) {
        if (mProgress) {
            mProgress->raise();
        }
        return;
    }
    // No kept photo becomes an empty size, which makes the dialog disable its full resolution
    // choice.
    const std::optional<QSize> photo = KeptPhoto::size();
    auto *dialog = new ExportAnimationDialog(wobblePeriod(), photo.value_or(QSize()), mController->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The request is read while the dialog still exists: WA_DeleteOnClose leaves the deletion to
    // the event loop.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        QString why;
        if (!start(dialog->request(), &why)) {
            auto *alert = new AlertView(tr("Export Animation"), why, nullptr, tr("OK"), {}, mController);
            connect(alert, &AlertView::dismissed, alert, &QObject::deleteLater);
            alert->setObserver(mController->interfaceObserver());
            alert->show();
        }
    });
    dialog->open();
}

bool AnimationExporter::start(const AnimationExportRequest &request, QString *error)
{
    if (mExport) {
        *error = tr("An animation is being exported already.");
        return false;
    }
    // The callback is optional, and calling an empty std::function would throw.
    if (mOtherExportRunning && mOtherExportRunning()) {
        *error = tr("The picture is being exported; export the animation when that is done.");
        return false;
    }
    QString why;
    std::optional<AnimationSource> source = captureSource(&why);
    if (!source) {
        *error = tr("“%1” was not saved: %2.").arg(QFileInfo(request.destination).fileName(), why);
        return false;
    }
    // Cleared only once the melt has been captured: a refused start leaves the last outcome and
    // message as they were. The last file stays until another export succeeds.
    mLastOutcome.reset();
    mLastMessage.clear();
    mDestination = request.destination;
    mExport = std::make_unique<AnimationExport>(std::move(*source), request);
    // Queued, so that finished() runs on this object's thread. It waits for the export and
    // destroys it, which the export's own thread could not do from inside its signal.
    connect(mExport.get(), &AnimationExport::finished, this, &AnimationExporter::finished, Qt::QueuedConnection);

    // The progress holds the window from the start but shows once the export is under way: a
    // size that cannot be made is refused before any progress appears.
    makeProgress(QFileInfo(request.destination).fileName());
    // The dialog is the connection's context, so the connection ends with it. The total replaces
    // the placeholder maximum of 1 set by makeProgress().
    connect(mExport.get(), &AnimationExport::progressed, mProgress, [progress = mProgress](int done, int total) {
        if (progress) {
            if (!progress->isVisible()) {
                progress->show();
            }
            progress->setMaximum(total);
            progress->setValue(done);
            progress->setLabelText(tr("Frame %1 of %2").arg(done).arg(total));
        }
    }, Qt::QueuedConnection);
    // Started last, with both signals connected, so that none is missed.
    mExport->start();
    return true;
}

void AnimationExporter::makeProgress(const QString &name)
{
    mProgress = new QProgressDialog(tr("Exporting “%1”…").arg(name), tr("Cancel"), 0, 1, mController->window());
    mProgress->setWindowTitle(tr("Export Animation"));
    TitleRoom::make(mProgress);
    ExportCloseGuard::holdWindow(mProgress);
    // Otherwise the dialog would reset and hide itself at the last frame; it is finished() that
    // takes it away.
    mProgress->setAutoReset(false);
    mProgress->setAutoClose(false);
    // Not shown by its own timer either: the first frame's progress shows it.
    mProgress->reset();
    connect(mProgress, &QProgressDialog::canceled, this, &AnimationExporter::cancel);
}

void AnimationExporter::cancel()
{
    if (mExport) {
        mExport->cancel();
        if (mProgress) {
            mProgress->setLabelText(tr("Cancelling…"));
        }
    }
}

void AnimationExporter::finished(AnimationExport::Outcome outcome, const QString &message)
{
    if (mExport) {
        mExport->wait();
        mExport.reset();
    }
    if (mProgress) {
        // Deleted later by the event loop, but the pointer is cleared now, so progressDialog() is
        // null from here on.
        mProgress->deleteLater();
        mProgress.clear();
    }
    mLastOutcome = outcome;
    mLastMessage = message;
    if (outcome == AnimationExport::Outcome::Written) {
        mLastFile = mDestination;
    }
    if (outcome != AnimationExport::Outcome::Written) {
        auto *alert = new AlertView(tr("Export Animation"), message, nullptr, tr("OK"), {}, mController);
        connect(alert, &AlertView::dismissed, alert, &QObject::deleteLater);
        alert->setObserver(mController->interfaceObserver());
        alert->show();
    }
    // Emitted last: a listener finds isRunning() false and the outcome, message and file up to
    // date, and may start the next export at once.
    emit exportFinished(outcome, message);
}
