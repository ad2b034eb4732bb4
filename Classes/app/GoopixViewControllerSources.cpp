// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's picture sources are its PictureSources': the camera, the camera roll and the
// photo library open its picker; the screen shows its bars and rests its modes first.
#include "Classes/app/GoopixViewController.h"

#include "Classes/app/PictureSources.h"
#include "Classes/view/EAGLView.h"
#include "platform/ui/ImagePickerController.h"

// Connects the screen to the object that opens the picker and takes its result. The three buttons
// differ only in the source type they ask for; the picker's answers arrive at the screen and are
// passed straight on. setUpDocument must have run first, because the document is dereferenced here
// and the modes are used when a picker opens.
void GoopixViewController::setUpSources()
{
    mSources = std::make_unique<PictureSources>(*mDocument, this, this);
    mSources->setInterfaceObserver([this] { return mInterfaceObserver; });
    // Runs on the announcement that a picker is opening: false brings the bars back, and modes
    // still running are brought to rest.
    connect(mSources.get(), &PictureSources::pickerOpening, this, [this] {
        hideBars(false);
        mModes->bringToRest();
    });
    // Gives the keyboard focus back to the render view once the picker has gone.
    connect(mSources.get(), &PictureSources::pickerClosed, this, [this] { glView->setFocus(Qt::OtherFocusReason); });
}

KeptPhoto::Source GoopixViewController::keptSourceFor(const Image &picked, const QVariantMap &editingInfo)
{
    return PictureSources::keptSourceFor(picked, editingInfo);
}

void GoopixViewController::libraryButtonPressed()
{
    // openPicker takes the source as a plain int, hence the cast of the scoped enum.
    mSources->openPicker(static_cast<int>(ImagePickerController::SourceType::PhotoLibrary));
}

void GoopixViewController::photoButtonPressed()
{
    mSources->openPicker(static_cast<int>(ImagePickerController::SourceType::Camera));
}

void GoopixViewController::rollButtonPressed()
{
    mSources->openPicker(static_cast<int>(ImagePickerController::SourceType::SavedPhotosAlbum));
}

void GoopixViewController::imagePickerControllerDidFinishPickingImage(ImagePickerController *, const Image &image,
                                                                      const QVariantMap &editingInfo)
{
    mSources->pickerFinished(image, editingInfo);
}

void GoopixViewController::imagePickerControllerDidCancel(ImagePickerController *) { mSources->pickerCancelled(); }

ImagePickerController *GoopixViewController::picker() const { return mSources->picker(); }

// Undo is held back for as long as the picker is open.
bool GoopixViewController::pickerBlocksUndo() const { return mSources->pickerOpen(); }

bool GoopixViewController::editingAllowed() const { return mSources->editingAllowed(); }

void GoopixViewController::setAllowsImageEditing(bool allow) { mSources->setAllowsImageEditing(allow); }
