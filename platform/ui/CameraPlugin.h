// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QtPlugin>

#include <functional>

class QDialog;
class QWidget;

// What the camera's plugin offers: whether there is a camera, and the dialog that takes a photo
// with it. Qt Multimedia and what it loads come with the plugin, loaded the first time a camera
// is looked for.
class CameraPlugin {
public:
    static constexpr const char *kName = "goopix_camera";
    using Translate = std::function<QString(const QString &key)>;
    using Captured = std::function<void(const QImage &photo)>;

    virtual ~CameraPlugin() = default;
    virtual bool hasCamera() = 0;
    // A dialog (objectName "cameraCaptureDialog") that takes one photo with the default camera,
    // or, without useCamera, one that says there is no camera. Its texts come from text; each
    // photo taken goes to captured. The dialog stays open after a capture; its owner closes it.
    virtual QDialog *createCaptureDialog(QWidget *parent, bool useCamera, Translate text, Captured captured) = 0;
};

#define CameraPlugin_iid "org.goopix.CameraPlugin/1"
Q_DECLARE_INTERFACE(CameraPlugin, CameraPlugin_iid)
