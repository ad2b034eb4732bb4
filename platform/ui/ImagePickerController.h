// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/MoveAndScaleDialog.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class ImagePickerControllerDelegate;
class InterfaceObserver;
class QWidget;

// Lets the user pick a picture from one source and hands it to the delegate.
//  - PhotoLibrary: a file dialog on the Pictures folder.
//  - Camera: a capture dialog with a viewfinder (only when a video input exists).
//  - SavedPhotosAlbum: the album folder Goopix saves into, as thumbnails.
// With image editing allowed, the chosen picture goes through the move-and-scale step first and
// the delegate gets the cropped, upright square. The source dialogs are window-modal over the
// screen the picker was presented over.
class ImagePickerController : public QObject {
    Q_OBJECT
public:
    enum class SourceType : int {
        PhotoLibrary = 0,
        Camera = 1,
        SavedPhotosAlbum = 2,
    };

    // The library and the album are always there (the album may still be empty); the camera
    // only while a video input is connected.
    static bool isSourceTypeAvailable(SourceType type);

    explicit ImagePickerController(QObject *parent = nullptr);
    ~ImagePickerController() override;

    void setDelegate(ImagePickerControllerDelegate *delegate) { mDelegate = delegate; }
    // Told of every picture this picker hands over, and of its error messages.
    void setObserver(InterfaceObserver *observer);
    ImagePickerControllerDelegate *delegate() const { return mDelegate; }
    void setSourceType(SourceType type) { mSourceType = type; }
    SourceType sourceType() const { return mSourceType; }
    void setAllowsImageEditing(bool allows) { mAllowsImageEditing = allows; }
    bool allowsImageEditing() const { return mAllowsImageEditing; }

    // Opens the source's dialog over host's window. Does nothing when already presented.
    void presentOver(QWidget *host, bool animated = true);
    // Closes every dialog of the picker (fading out when animated). The delegate calls this.
    void dismiss(bool animated = true);
    bool isPresented() const { return mPresented; }

    // The user's choices. Scripts and tests call them too; the dialogs call nothing else.
    // A file that cannot be read shows the reason in a message box and counts as a cancel.
    // Each is ignored unless the picker is presented and still waiting for a choice.
    void pickFile(const QString &path);
    void pickImage(const Image &image);
    void cancel();

    // The source's dialog and, while the move-and-scale step runs, its dialog; null otherwise.
    QDialog *sourceDialog() const { return mSource; }
    MoveAndScaleDialog *editor() const { return mEditor; }

    // The library's starting folder and the name filters of its file dialog.
    static QString libraryDirectory();
    static QStringList libraryNameFilters();

private:
    QDialog *makeSourceDialog(QWidget *parent);
    void openEditor(const Image &image);
    void editorAccepted();
    void editorRejected();
    void finishPicked(const Image &image, const QVariantMap &editingInfo);
    // Hands a chosen picture on: through the edit step when it is offered.
    void deliver(const Image &image);
    void finishCancelled();
    void showError(const QString &error, const QString &text = QString());
    bool waitingForChoice() const { return mPresented && !mFinished; }

    QString mEditedSourceFile;
    ImagePickerControllerDelegate *mDelegate = nullptr;
    QPointer<InterfaceObserver> mObserver;
    SourceType mSourceType = SourceType::PhotoLibrary;
    bool mAllowsImageEditing = false;
    bool mPresented = false;
    bool mFinished = false;
    QPointer<QWidget> mHost;
    QPointer<QDialog> mSource;
    QPointer<MoveAndScaleDialog> mEditor;
};
