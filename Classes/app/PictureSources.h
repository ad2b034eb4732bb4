// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/KeptPhoto.h"
#include "platform/graphics/Image.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ImagePickerController;
class ImagePickerControllerDelegate;
class InterfaceObserver;
class MeltDocument;
class QWidget;

// Every way a picture reaches the screen: the camera, the camera roll and the photo library
// through the picker, and a file (File → Open…, Open Recent, a drop, a paste, the command line),
// a picture or a melt. Each hands what it got to the document's one install path, which brings
// the screen's modes to rest first; what cannot be opened changes nothing. The picker reports to
// the screen, its delegate, which hands the answer on here.
class PictureSources : public QObject {
    Q_OBJECT
public:
    PictureSources(MeltDocument &document, QWidget *screen, ImagePickerControllerDelegate *pickerDelegate,
                   QObject *parent = nullptr);
    ~PictureSources() override;

    // --- The picker ---
    // Opens the picker on that source, when the machine has it; the screen is told first.
    void openPicker(int sourceType);
    // The picker's answer: a picture (with its move-and-scale crop, if any) or none.
    void pickerFinished(const Image &image, const QVariantMap &editingInfo);
    void pickerCancelled();
    ImagePickerController *picker() const { return mPicker.get(); }
    // A picker is open: the screen's keys, tilts and shakes wait.
    bool pickerOpen() const { return mPicker != nullptr; }
    // The move-and-scale step for pictures picked from now on.
    void setAllowsImageEditing(bool allow) { mAllowEdit = allow; }
    bool editingAllowed() const { return mAllowEdit; }
    // Whom the picker reports to, asked when it opens.
    void setInterfaceObserver(std::function<InterfaceObserver *()> observer) { mObserver = std::move(observer); }

    // --- Files ---
    // A file that holds a melt (by its suffix, or a renamed one by its first bytes).
    static bool isMeltFile(const QString &path);
    // The picture in the file takes over the screen; false with the reason when it cannot be read.
    bool openPicture(const QString &path, QString *error = nullptr);
    // The picture itself (the start picture, one handed over whole).
    void openImage(const Image &image, KeptPhoto::Source kept = {});

    // Where a picked picture came from, kept at full resolution: its file or its pixels, and the
    // move-and-scale crop when one was made.
    static KeptPhoto::Source keptSourceFor(const Image &picked, const QVariantMap &editingInfo);

signals:
    // The picker is about to show: the screen brings up its bars.
    void pickerOpening();
    // The picker has gone: the picture has the keyboard again.
    void pickerClosed();

private:
    void closePicker();

    MeltDocument &mDocument;
    QWidget *mScreen;
    ImagePickerControllerDelegate *mPickerDelegate;
    std::function<InterfaceObserver *()> mObserver;
    std::unique_ptr<ImagePickerController> mPicker;
    bool mAllowEdit = false;
};
