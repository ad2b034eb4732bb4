// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/ShareController.h"

#include "Classes/app/AnimationExporter.h"
#include "Classes/app/ExportNotice.h"
#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/ScreenActions.h"
#include "Classes/app/MeltDragData.h"
#include "Classes/engine/KeptPhoto.h"
#include "platform/foundation/AppFolders.h"
#include "platform/ui/InterfaceObserver.h"
#include "platform/ui/StatusBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QSaveFile>
#include <QThread>
#include <QToolBar>
#include <QUrl>

#include "ui_GoopixViewController.h"

namespace {

// GNOME's file managers paste files only from this list.
const QString kGnomeFiles = QStringLiteral("x-special/gnome-copied-files");

QByteArray gnomeFiles(const QUrl &url)
{
    return "copy\n" + url.toEncoded();
}

} // namespace

ShareController::ShareController(GoopixAppDelegate *delegate, GoopixViewController *controller, StatusBar *status,
                                 AnimationExporter *animations)
    : QObject(delegate), mDelegate(delegate), mController(controller), mStatus(status), mAnimations(animations)
{
    // A finished export says so, with a way to its folder and a copy.
    connect(controller, &GoopixViewController::pictureExported, this, [this](const QString &file) {
        if (!mController) {
            return;
        }
        // Earlier notices are closed first, so that repeated exports do not pile them up over the
        // window.
        for (auto *old : mController->window()->findChildren<ExportNotice *>()) {
            old->close();
        }
        auto *notice = new ExportNotice(file, mController->window());
        // The exported file belongs to the user, hence false: offerFile must neither delete it nor
        // list it among the copies.
        connect(notice, &ExportNotice::copyRequested, this, [this](const QString &path) { offerFile(path, false); });
    });
    // The save button is the handle a picture is dragged out by; a drag on the picture melts.
    if (QWidget *handle = controller->ui().downBar->widgetForAction(ScreenActions::of(controller).action("save"))) {
        // widgetForAction finds a widget only for an action already on the bar, so the toolbar
        // must be filled before this controller is built; otherwise nothing can be dragged out.
        handle->installEventFilter(this);
    }
}

QString ShareController::cacheFolder()
{
    // This only names the folder; whoever writes into it makes it first.
    return QDir(AppFolders::cache()).filePath(QStringLiteral("shared"));
}

void ShareController::addEditItems(QMenu *edit)
{
    edit->addSeparator();
    QAction *copy = edit->addAction(tr("&Copy"));
    copy->setObjectName(QStringLiteral("copyAction"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &ShareController::copyPicture);
    mCopyItem = copy;

    QAction *animation = edit->addAction(tr("Copy &Animation"));
    animation->setObjectName(QStringLiteral("copyAnimationAction"));
    connect(animation, &QAction::triggered, this, &ShareController::copyAnimation);
    mCopyAnimationItem = animation;

    QAction *pasteItem = edit->addAction(tr("&Paste"));
    pasteItem->setObjectName(QStringLiteral("pasteAction"));
    pasteItem->setShortcut(QKeySequence::Paste);
    connect(pasteItem, &QAction::triggered, this, &ShareController::paste);

    // The items are brought up to date only when the menu opens. The clipboard, the picture or the
    // animation's file can change afterwards, so the slots check again for themselves.
    connect(edit, &QMenu::aboutToShow, this, [this, pasteItem] {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        pasteItem->setEnabled(data && (data->hasUrls() || data->hasImage()));
        const QString file = mAnimations ? mAnimations->lastFile() : QString();
        mCopyAnimationItem->setEnabled(!file.isEmpty() && QFileInfo::exists(file));
        mCopyItem->setEnabled(!mCopying && mController && mController->melter());
    });
}

QString ShareController::newCopyPath() const
{
    // The milliseconds keep quick successive copies apart, and the dots stand where colons would
    // not be allowed in a Windows file name.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss.zzz"));
    return QDir(cacheFolder()).filePath(tr("Melted photo %1.png").arg(stamp));
}

void ShareController::forgetCopy(const QString &keep)
{
    // Another program may still read the last copy's file; only the ones before it go.
    mCopies.removeAll(keep);
    // With a listed and b to keep, a is deleted and the list becomes b alone. Taking b out of the
    // list first keeps it from being deleted when it was already there.
    while (!mCopies.isEmpty()) {
        QFile::remove(mCopies.takeFirst());
    }
    mCopies.append(keep);
}

void ShareController::setCopying(bool copying)
{
    mCopying = copying;
    if (mCopyItem) {
        mCopyItem->setText(copying ? tr("Copying…") : tr("&Copy"));
        mCopyItem->setEnabled(!copying);
    }
}

void ShareController::copyPicture()
{
    if (mCopying || !mController || !mController->melter()) {
        return;
    }
    if (mController->isExporting()) {
        if (mStatus) {
            mStatus->showMessage(tr("The picture is being exported; copy it when that is done."));
        }
        return;
    }
    if (!QDir().mkpath(cacheFolder())) {
        if (mStatus) {
            mStatus->showMessage(tr("The picture could not be copied: %1 cannot be made.").arg(cacheFolder()));
        }
        return;
    }
    const QString path = newCopyPath();
    // Set before the export starts, so a second copy is refused from here on. finishCopy clears it
    // after a failure; after a success it stays set until offerFile has read the file back.
    setCopying(true);
    QPointer<ShareController> self(this);
    mController->startExport(path, 0, tr("Copying the picture at full resolution…"),
                             [self, path](const PictureExport::Result &result) {
                                 if (self) {
                                     self->finishCopy(path, result);
                                 } else {
                                     // With the controller gone nobody would list or offer the
                                     // file, so the callback removes it itself.
                                     QFile::remove(path);
                                 }
                             });
}

void ShareController::finishCopy(const QString &path, const PictureExport::Result &result)
{
    if (result.cancelled || !result.ok) {
        QFile::remove(path);
        setCopying(false);
        // A cancelled copy ends without a message, since the user asked for it; only a real
        // failure opens the box.
        if (!result.cancelled && mController) {
            auto *box = new QMessageBox(QMessageBox::Warning, tr("Copy"), tr("The picture could not be copied."),
                                        QMessageBox::Ok, mController->window());
            box->setObjectName(QStringLiteral("copyMessage"));
            box->setInformativeText(result.message);
            box->setAttribute(Qt::WA_DeleteOnClose);
            InterfaceObserver::openMessageBox(box, mController->interfaceObserver());
        }
        emit copyFinished(false);
        return;
    }
    offerFile(path, true);
}

// Puts a picture file on the clipboard in two steps: a worker thread reads and decodes it, then
// the interface thread offers it. ownCopy marks a file made by copyPicture; only such a file is
// deleted when unreadable, entered in the list of copies, and ends the copying state.
void ShareController::offerFile(const QString &path, bool ownCopy)
{
    // The file is read and decoded for the clipboard's other formats away from the interface.
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QPointer<ShareController> self(this);
    // The worker uses only values captured by copy; it carries the guarded pointer along without
    // looking into it.
    QThread *worker = QThread::create([self, path, type, ownCopy] {
        QFile file(path);
        QByteArray bytes;
        // A file that cannot be opened leaves the bytes empty, so decoding gives a null image and
        // the one check below covers both failures.
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
        }
        QImage image;
        image.loadFromData(bytes);
        // The clipboard and the status bar belong to the interface thread. The call is queued on
        // the application object because this controller may be gone by then, which is tested only
        // once back on that thread.
        QMetaObject::invokeMethod(qApp, [self, path, type, bytes, image, ownCopy] {
            if (!self) {
                return;
            }
            if (ownCopy) {
                self->setCopying(false);
            }
            if (image.isNull()) {
                if (ownCopy) {
                    QFile::remove(path);
                }
                if (self->mStatus) {
                    self->mStatus->showMessage(tr("The picture could not be copied: its file cannot be read back."));
                }
                emit self->copyFinished(false);
                return;
            }
            QApplication::clipboard()->setMimeData(mimeDataFor(path, type, bytes, image));
            if (ownCopy) {
                self->forgetCopy(path);
            }
            if (self->mStatus) {
                self->mStatus->showMessage(tr("Copied: the picture at %1 × %2 is on the clipboard.")
                                               .arg(image.width())
                                               .arg(image.height()));
            }
            emit self->copyFinished(true);
        }, Qt::QueuedConnection);
    });
    // The thread object has no parent, so it deletes itself when its work is over.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

QMimeData *ShareController::mimeDataFor(const QString &path, const QString &type, const QByteArray &bytes,
                                        const QImage &image)
{
    // The clipboard takes ownership of this object in setMimeData, so it is not deleted here.
    auto *data = new QMimeData;
    // The file's own bytes, as written; Qt encodes the other image formats from the pixels.
    data->setImageData(image);
    data->setData(type, bytes);
    const QUrl url = QUrl::fromLocalFile(path);
    data->setUrls({url});
    data->setData(kGnomeFiles, gnomeFiles(url));
    return data;
}

bool ShareController::copyAnimation()
{
    const QString file = mAnimations ? mAnimations->lastFile() : QString();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        if (mStatus) {
            mStatus->showMessage(tr("There is no exported animation to copy."));
        }
        return false;
    }
    // Only the file is offered, not its pixels or bytes. Nothing has to be read, so this finishes
    // at once without a worker.
    auto *data = new QMimeData;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    data->setUrls({url});
    data->setData(kGnomeFiles, gnomeFiles(url));
    QApplication::clipboard()->setMimeData(data);
    if (mStatus) {
        mStatus->showMessage(tr("Copied: “%1” is on the clipboard.").arg(QFileInfo(file).fileName()));
    }
    return true;
}

bool ShareController::paste()
{
    if (!mController) {
        return false;
    }
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Kept only to compare addresses after the opening, never to be used as an engine.
    const auto *before = mController->melter().get();
    if (data) {
        // A file is opened as File → Open opens it: a melt file too, and into the recent files.
        for (const QUrl &url : data->urls()) {
            // The first local file wins and the rest are ignored. A web address is passed over, so
            // a picture copied along with one is still found below.
            if (url.isLocalFile()) {
                return mDelegate->openFile(url.toLocalFile());
            }
        }
        // Image data in a format the loader reads, as given (with its EXIF data), else the
        // pixels Qt made of it; either is written to a file and opened from there like a file.
        QByteArray bytes;
        QString suffix;
        const QMimeDatabase types;
        const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
        for (const QString &format : data->formats()) {
            if (format.startsWith(QLatin1String("image/")) && readable.contains(format.toLatin1())) {
                bytes = data->data(format);
                suffix = types.mimeTypeForName(format).preferredSuffix();
                // A format that gives no data or has no known file suffix is skipped. The bytes
                // are cleared so that the fallback below can tell that nothing was found.
                if (!bytes.isEmpty() && !suffix.isEmpty()) {
                    break;
                }
                bytes.clear();
            }
        }
        // PNG loses nothing of the pixels. An image that cannot be encoded leaves the bytes empty
        // and ends in the message that there is no picture.
        if (bytes.isEmpty() && data->hasImage()) {
            const QImage image = qvariant_cast<QImage>(data->imageData());
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            suffix = QStringLiteral("png");
        }
        if (!bytes.isEmpty()) {
            // The photo kept for the melt is read from the last pasted file on the write queue.
            KeptPhoto::waitForWrites();
            QDir().mkpath(cacheFolder());
            // The name is fixed, so a PNG always becomes pasted.png and replaces the one pasted
            // before it.
            const QString path = QDir(cacheFolder()).filePath(QStringLiteral("pasted.") + suffix);
            QSaveFile file(path);
            // QSaveFile writes beside the target and puts the file in place only at commit, so a
            // failed or short write leaves the earlier pasted file whole.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
                if (mStatus) {
                    mStatus->showMessage(tr("The picture could not be pasted: %1").arg(file.errorString()));
                }
                return false;
            }
            mDelegate->openPicture(path);
            // Success is judged by the result: the picture counts as pasted when the screen now
            // has another engine.
            return mController->melter().get() != before;
        }
    }
    if (mStatus) {
        mStatus->showMessage(tr("The clipboard holds no picture."));
    }
    return false;
}

QMimeData *ShareController::dragData()
{
    QPointer<ShareController> self(this);
    // The export happens inside this function, when it is called, and not while the drag is being
    // set up. exportPictureTo returns its result directly, so the file is finished when its path
    // is handed over; an empty path means there is none.
    return new MeltDragData([self]() -> QString {
        if (!self || !self->mController || !QDir().mkpath(cacheFolder())) {
            return {};
        }
        const QString path = self->newCopyPath();
        const PictureExport::Result result = self->mController->exportPictureTo(path, 0);
        if (!result.ok) {
            QFile::remove(path);
            return {};
        }
        // Dragged files share the list of copies, so the next copy or drag clears them away.
        self->forgetCopy(path);
        return path;
    });
}

bool ShareController::eventFilter(QObject *watched, QEvent *event)
{
    auto *handle = qobject_cast<QWidget *>(watched);
    if (!handle) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the left button arms a drag. The press is still passed on, so a plain click works
        // as usual.
        mHandlePressed = mouse->button() == Qt::LeftButton;
        mPressAt = mouse->position().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        mHandlePressed = false;
    } else if (event->type() == QEvent::MouseMove && mHandlePressed) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // With a start distance of 10, a move by (4, 5) adds up to 9 and stays a click, while (6,
        // 5) makes 11 and starts the drag.
        if ((mouse->position().toPoint() - mPressAt).manhattanLength() < QApplication::startDragDistance()) {
            return false;
        }
        // Disarmed before the drag, because exec runs its own event loop and a further move must
        // not start a second one.
        mHandlePressed = false;
        if (!mController || !mController->melter()) {
            return false;
        }
        auto *drag = new QDrag(handle);
        drag->setMimeData(dragData());
        drag->setPixmap(handle->grab());
        drag->exec(Qt::CopyAction);
        // The press ended in the drop: the button was not clicked.
        if (auto *button = qobject_cast<QAbstractButton *>(handle)) {
            // The drag swallows the release, so the button would stay drawn as pressed; setDown
            // raises it without a click, which would save the picture.
            button->setDown(false);
        }
        return true;
    }
    return false;
}
