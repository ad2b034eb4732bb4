// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariantMap>

class Image;
class ImagePickerController;

// Told how a pick ended: with a picture, or cancelled. The delegate dismisses the picker and may
// destroy it inside either call; the picker touches nothing of its own after calling.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // editingInfo is empty unless the move-and-scale step ran; then it holds "cropRect" (QRect,
    // in pixels of the upright original), "originalImage" (the upright original, QImage) and,
    // when the original came from a file, "sourceFile" (its path).
    virtual void imagePickerControllerDidFinishPickingImage(ImagePickerController *picker, const Image &image,
                                                            const QVariantMap &editingInfo) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController *picker) = 0;
};
