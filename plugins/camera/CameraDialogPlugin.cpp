// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugins/camera/CameraDialogPlugin.h"

#include "plugins/camera/CameraCaptureDialog.h"

#include <QMediaDevices>

// Tells whether a camera is connected, and builds the capture dialog with its photos routed to the
// caller's callback.
bool CameraDialogPlugin::hasCamera()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

QDialog *CameraDialogPlugin::createCaptureDialog(QWidget *parent, bool useCamera, Translate text, Captured captured)
{
    // A null device makes the dialog report that no camera is connected.
    auto *dialog = new CameraCaptureDialog(useCamera ? QMediaDevices::defaultVideoInput() : QCameraDevice(), text, parent);
    QObject::connect(dialog, &CameraCaptureDialog::captured, dialog, [captured](const QImage &photo) { captured(photo); });
    return dialog;
}
