// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's picture sources: the camera, the camera roll and the photo library. Opening
// one brings every running mode to rest; a chosen picture gets a new engine, a cancel keeps the
// current one.
#include "Classes/app/GoopixViewController.h"

#include "Classes/engine/Goopix.h"
#include "Classes/view/EAGLView.h"
#include "platform/ui/ImagePickerController.h"

#include <QImage>
#include <QRect>
#include <QSlider>

KeptPhoto::Source GoopixViewController::keptSourceFor(const Image &picked, const QVariantMap &editingInfo)
{
    KeptPhoto::Source source;
    if (!editingInfo.contains(QStringLiteral("cropRect"))) {
        // Straight from its source: the file, or the pixels themselves (a camera shot).
        source.file = picked.sourceFile();
        if (source.file.isEmpty()) {
            source.pixels = picked.pixels();
        }
        return source;
    }
    const QImage original = editingInfo.value(QStringLiteral("originalImage")).value<QImage>();
    source.file = editingInfo.value(QStringLiteral("sourceFile")).toString();
    if (source.file.isEmpty()) {
        source.pixels = original;
    }
    source.crop = editingInfo.value(QStringLiteral("cropRect")).toRect();
    source.cropBase = original.size();
    return source;
}

void GoopixViewController::libraryButtonPressed()
{
    openImagePicker(static_cast<int>(ImagePickerController::SourceType::PhotoLibrary));
}

void GoopixViewController::photoButtonPressed()
{
    openImagePicker(static_cast<int>(ImagePickerController::SourceType::Camera));
}

void GoopixViewController::rollButtonPressed()
{
    openImagePicker(static_cast<int>(ImagePickerController::SourceType::SavedPhotosAlbum));
}

void GoopixViewController::openImagePicker(int sourceType)
{
    const auto type = static_cast<ImagePickerController::SourceType>(sourceType);
    if (!ImagePickerController::isSourceTypeAvailable(type)) {
        return;
    }

    hideBars(false);
    mModes->bringToRest();

    imagePickerController = std::make_unique<ImagePickerController>();
    imagePickerController->setDelegate(this);
    imagePickerController->setObserver(mInterfaceObserver);
    imagePickerController->setSourceType(type);
    imagePickerController->setAllowsImageEditing(allowEdit);
    blockUndo = true;
    imagePickerController->presentOver(this);
}

void GoopixViewController::imagePickerControllerDidFinishPickingImage(ImagePickerController *, const Image &image,
                                                                      const QVariantMap &editingInfo)
{
    // A missing picture changes nothing: the old engine stays.
    if (!image.isNull()) {
        setNewImage(image, keptSourceFor(image, editingInfo));
    }
    if (imagePickerController) {
        imagePickerController->dismiss();
    }
    imagePickerController.reset();
    blockUndo = false;
    glView->setFocus(Qt::OtherFocusReason);
}

void GoopixViewController::imagePickerControllerDidCancel(ImagePickerController *)
{
    if (imagePickerController) {
        imagePickerController->dismiss();
    }
    imagePickerController.reset();
    blockUndo = false;
    glView->setFocus(Qt::OtherFocusReason);
}
