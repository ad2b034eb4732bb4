// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ImagePickerController.h"

#include "platform/ui/RecentFiles.h"

#include <QFileInfo>

#include "platform/graphics/ImageLoader.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/foundation/PluginLoader.h"
#include "platform/ui/CameraPlugin.h"
#include "platform/ui/CameraRollDialog.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/InterfaceObserver.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/MoveAndScaleDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Runs a pick from opening a source dialog to telling the delegate how it ended. The dialogs'
// signals lead to pickFile(), pickImage() or cancel(); a picture then passes through deliver() to
// finishPicked(), directly or by way of the move-and-scale editor, whose rejection leads back to
// the source. Choices count while mPresented is set and mFinished is not. With a delegate set,
// finishing leaves the dialogs open until dismiss(), which also has to come before the picker can
// be presented again.
constexpr int kFadeInMs = 200;
constexpr int kFadeOutMs = 150;

// The most a picker takes of a large window: a dialog the size of a maximised window would
// hold a few thumbnails in an empty field.
constexpr QSize kLargestPicker(860, 640);

// A picker dialog covers the screen it was opened over, like the phone's picker, up to a
// sensible size; the file dialog needs more room and is centred over it instead.
void placeOver(QWidget *dialog, QWidget *host)
{
    if (!host) {
        return;
    }
    const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
    // Over a 320x480 host a file dialog gets 640x480, and over 1920x1080 it is capped at 860x640.
    // Other dialogs keep 320x480 there, unless their minimum size hint is larger: the hint is
    // applied last and so wins over the cap.
    const QSize wanted = qobject_cast<QFileDialog *>(dialog)
                             ? QSize(std::max(area.width(), 640), std::max(area.height(), 460)).boundedTo(kLargestPicker)
                             : area.size().boundedTo(kLargestPicker).expandedTo(dialog->minimumSizeHint());
    dialog->resize(wanted);
    dialog->move(area.center() - QPoint(wanted.width() / 2, wanted.height() / 2));
}

// Serves both new dialogs and a source dialog coming back after the edit step. open() returns at
// once, so the outcome arrives through the dialog's signals.
void openOver(QDialog *dialog, QWidget *host, bool animated)
{
    dialog->setWindowModality(Qt::WindowModal);
    placeOver(dialog, host);
    if (animated) {
        // Made transparent before open(), so that the dialog does not flash at full opacity before
        // the fade starts.
        dialog->setWindowOpacity(0.0);
        auto *fade = new QPropertyAnimation(dialog, "windowOpacity", dialog);
        fade->setDuration(kFadeInMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        dialog->setWindowOpacity(1.0);
    }
    dialog->open();
}

// Closes a dialog for good. It may be the one whose signal is being handled right now, so it
// is deleted later, never here.
void retire(QDialog *dialog, bool animated)
{
    if (!dialog) {
        return;
    }
    // Disconnected first: a dialog still on screen while it fades out can no longer report a
    // choice or a cancel to the picker.
    QObject::disconnect(dialog, nullptr, nullptr, nullptr);
    dialog->setEnabled(false);
    // A hidden dialog, such as the source behind the editor, has nothing to fade.
    if (!animated || !dialog->isVisible()) {
        dialog->hide();
        dialog->deleteLater();
        return;
    }
    auto *fade = new QPropertyAnimation(dialog, "windowOpacity", dialog);
    fade->setDuration(kFadeOutMs);
    // Starts from the current opacity, so a dialog dismissed halfway through its fade-in does not
    // jump to full opacity first.
    fade->setStartValue(dialog->windowOpacity());
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InCubic);
    // The dialog is also the connection's context, so the lambda does not run if the dialog is
    // destroyed with its parent window during the fade.
    QObject::connect(fade, &QAbstractAnimation::finished, dialog, [dialog] {
        dialog->hide();
        dialog->deleteLater();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

bool ImagePickerController::isSourceTypeAvailable(SourceType type)
{
    switch (type) {
    case SourceType::PhotoLibrary:
    case SourceType::SavedPhotosAlbum:
        return true;
    case SourceType::Camera: {
        // Every camera Linux has is a video device node; without one there is no camera, and
        // the camera's plugin (Qt Multimedia and its media framework) need not be loaded.
        if (QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty()) {
            return false;
        }
        QString error;
        auto *camera = PluginLoader::instance<CameraPlugin>(QString::fromLatin1(CameraPlugin::kName), &error);
        if (!camera) {
            qWarning("%s", qPrintable(error));
        }
        // A device node alone is not enough: the plugin must load and report a camera itself.
        return camera && camera->hasCamera();
    }
    }
    return false;
}

ImagePickerController::ImagePickerController(QObject *parent) : QObject(parent) {}

ImagePickerController::~ImagePickerController()
{
    // The dialogs are children of the host's window, not of the picker, so they would outlive it
    // unless retired here.
    dismiss(false);
}

QString ImagePickerController::libraryDirectory()
{
    // The Pictures folder at first, then wherever the last picture came from.
    return RecentFiles::lastFolder();
}

QStringList ImagePickerController::libraryNameFilters()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        // Vector and icon formats are not photos.
        if (format == "svg" || format == "svgz" || format == "ico" || format == "cur" || format == "icns") {
            continue;
        }
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    patterns.removeDuplicates();
    // QFileDialog takes the patterns from the parentheses, as in "Pictures (*.jpg *.png)".
    return {LocalizedStrings::text(QStringLiteral("Pictures")) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'),
            LocalizedStrings::text(QStringLiteral("All files")) + QStringLiteral(" (*)")};
}

QDialog *ImagePickerController::makeSourceDialog(QWidget *parent)
{
    switch (mSourceType) {
    case SourceType::PhotoLibrary: {
        auto *dialog = new QFileDialog(parent, LocalizedStrings::text(QStringLiteral("Photo Library")), libraryDirectory());
        dialog->setObjectName(QStringLiteral("photoLibraryDialog"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setNameFilters(libraryNameFilters());
        // The file is added before it is loaded, so one that turns out unreadable is added too.
        // pickFile() comes last because the delegate may destroy this picker during it.
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) {
            RecentFiles::add(file);
            pickFile(file);
        });
        connect(dialog, &QDialog::rejected, this, &ImagePickerController::cancel);
        return dialog;
    }
    case SourceType::SavedPhotosAlbum: {
        auto *dialog = new CameraRollDialog(PhotoAlbum::pictures(), parent);
        connect(dialog, &CameraRollDialog::picked, this, &ImagePickerController::pickFile);
        connect(dialog, &QDialog::rejected, this, &ImagePickerController::cancel);
        return dialog;
    }
    case SourceType::Camera: {
        QString error;
        auto *camera = PluginLoader::instance<CameraPlugin>(QString::fromLatin1(CameraPlugin::kName), &error);
        if (!camera) {
            // A broken install: said plainly, and the picker ends as if cancelled, once the
            // caller has finished presenting it.
            QMetaObject::invokeMethod(this, [this, error] {
                showError(error, LocalizedStrings::text(QStringLiteral("The camera cannot be used.")));
                finishCancelled();
            }, Qt::QueuedConnection);
            // presentOver() leaves mPresented set although there is no dialog; the queued call
            // then ends the pick. Qt drops that call if the picker is destroyed first.
            return nullptr;
        }
        // The plugin gets a plain callback, which is not cut off with the picker as a signal
        // connection would be, hence the guarded pointer.
        QPointer<ImagePickerController> self(this);
        QDialog *dialog = camera->createCaptureDialog(parent, true, &LocalizedStrings::text, [self](const QImage &photo) {
            if (self) {
                self->pickImage(Image(photo));
            }
        });
        connect(dialog, &QDialog::rejected, this, &ImagePickerController::cancel);
        return dialog;
    }
    }
    return nullptr;
}

void ImagePickerController::presentOver(QWidget *host, bool animated)
{
    // A pick that has finished but was not dismissed still counts as presented, so a new call is
    // ignored until dismiss().
    if (mPresented || !host) {
        return;
    }
    mHost = host;
    mPresented = true;
    mFinished = false;
    mSource = makeSourceDialog(host->window());
    if (mSource) {
        openOver(mSource, host, animated);
    }
}

void ImagePickerController::dismiss(bool animated)
{
    if (!mPresented) {
        return;
    }
    // Cleared before the dialogs are retired, so that a late choice or cancel is ignored.
    mPresented = false;
    retire(mEditor, animated);
    retire(mSource, animated);
    // retire() deletes later, so the guarded pointers would not be null yet. A leftover mEditor
    // would make the next pick refuse its pictures.
    mEditor = nullptr;
    mSource = nullptr;
}

void ImagePickerController::pickFile(const QString &path)
{
    // While the editor is open a choice has already been made, and a second one is ignored.
    if (!waitingForChoice() || mEditor) {
        return;
    }
    QString error;
    const std::optional<Image> image = ImageLoader::load(path, &error);
    if (!image) {
        // The message box opens without blocking, so the delegate hears of the cancel while the
        // box is still on screen.
        showError(error);
        finishCancelled();
        return;
    }
    // Sent before the edit step and with the uncropped picture, so a picture later rejected in the
    // editor has been reported as well.
    if (mObserver) {
        emit mObserver->picturePicked(this, QFileInfo(path).absoluteFilePath(), *image);
    }
    // The delegate may destroy this picker from here on: nothing of it is touched afterwards.
    deliver(*image);
}

void ImagePickerController::pickImage(const Image &image)
{
    // A null image is ignored and the picker goes on waiting, whereas an unreadable file in
    // pickFile() ends the pick.
    if (!waitingForChoice() || mEditor || image.isNull()) {
        return;
    }
    if (mObserver) {
        emit mObserver->picturePicked(this, QString(), image);
    }
    deliver(image);
}

void ImagePickerController::deliver(const Image &image)
{
    // Checked again because the observer's slots may have dismissed the picker during
    // picturePicked.
    if (!waitingForChoice() || mEditor || image.isNull()) {
        return;
    }
    if (mAllowsImageEditing) {
        openEditor(image);
        return;
    }
    finishPicked(image, QVariantMap());
}

void ImagePickerController::cancel()
{
    // Keeps a dialog's rejection that follows a finished or dismissed pick from reaching the
    // delegate as another ending.
    if (!waitingForChoice()) {
        return;
    }
    finishCancelled();
}

void ImagePickerController::openEditor(const Image &image)
{
    const QString back = mSourceType == SourceType::Camera ? LocalizedStrings::text(QStringLiteral("Retake"))
                                                           : LocalizedStrings::text(QStringLiteral("Cancel"));
    QWidget *parent = mHost ? mHost->window() : nullptr;
    // Remembered here because the cropped result is built from a bare QImage, which carries no
    // file path.
    mEditedSourceFile = image.sourceFile();
    mEditor = new MoveAndScaleDialog(image, back, parent);
    connect(mEditor, &QDialog::accepted, this, &ImagePickerController::editorAccepted);
    connect(mEditor, &QDialog::rejected, this, &ImagePickerController::editorRejected);
    // Hidden rather than retired, so that editorRejected() can open the same dialog again.
    if (mSource) {
        mSource->hide();
    }
    openOver(mEditor, mHost, false);
    mEditor->setFocus();
}

void ImagePickerController::editorAccepted()
{
    if (!waitingForChoice() || !mEditor) {
        return;
    }
    const QImage square = mEditor->croppedImage();
    // Without a usable crop the pick ends as a cancel, so the delegate does not receive an empty
    // picture.
    if (square.isNull()) {
        finishCancelled();
        return;
    }
    QVariantMap info;
    info.insert(QStringLiteral("cropRect"), mEditor->cropRect());
    info.insert(QStringLiteral("originalImage"), mEditor->uprightImage());
    if (!mEditedSourceFile.isEmpty()) {
        info.insert(QStringLiteral("sourceFile"), mEditedSourceFile);
    }
    // The cropped pixels are already upright, so the new image is marked Up whatever the
    // original's orientation was.
    finishPicked(Image(square, ImageOrientation::Up), info);
}

void ImagePickerController::editorRejected()
{
    // Back to the source, for another photo or another file.
    retire(mEditor, false);
    // Cleared by hand since the editor is deleted later; pickFile() and pickImage() refuse a new
    // choice while it is set.
    mEditor = nullptr;
    if (!waitingForChoice()) {
        return;
    }
    // The source dialog may be gone, or there may have been none. Cancelling then avoids a
    // presented picker with nothing on screen.
    if (mSource) {
        openOver(mSource, mHost, false);
    } else {
        finishCancelled();
    }
}

void ImagePickerController::finishPicked(const Image &image, const QVariantMap &editingInfo)
{
    // Set before the delegate is called, so a choice or cancel arriving during that call is
    // ignored. It stays set until the next presentOver().
    mFinished = true;
    // The delegate may destroy this picker; hand it copies that live on this stack frame.
    const Image picked = image;
    const QVariantMap info = editingInfo;
    if (ImagePickerControllerDelegate *delegate = mDelegate) {
        delegate->imagePickerControllerDidFinishPickingImage(this, picked, info);
    } else {
        // With no delegate to dismiss the picker, it closes its own dialogs.
        dismiss();
    }
}

void ImagePickerController::finishCancelled()
{
    mFinished = true;
    if (ImagePickerControllerDelegate *delegate = mDelegate) {
        delegate->imagePickerControllerDidCancel(this);
    } else {
        dismiss();
    }
}

void ImagePickerController::showError(const QString &error, const QString &text)
{
    // The box belongs to the host's window and deletes itself on closing, so it can outlast a
    // picker that the delegate destroys right afterwards.
    QWidget *parent = mHost ? mHost->window() : nullptr;
    auto *box = new QMessageBox(QMessageBox::Warning, QString(),
                                text.isEmpty() ? LocalizedStrings::text(QStringLiteral("This picture cannot be opened.")) : text,
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("imagePickerError"));
    box->setInformativeText(error);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The observer receives both texts joined by a space: "This picture cannot be opened."
    // followed by the reason in error.
    InterfaceObserver::openMessageBox(box, mObserver);
}

// The observer is held by a guarded pointer and reads as none once destroyed. The delegate is a
// plain pointer, so it has to stay valid for as long as a pick can end.
void ImagePickerController::setObserver(InterfaceObserver *observer) { mObserver = observer; }
