// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/CameraPlugin.h"

#include <QObject>

// The camera, through Qt Multimedia, as a plugin.
class CameraDialogPlugin : public QObject, public CameraPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CameraPlugin_iid)
    Q_INTERFACES(CameraPlugin)
public:
    bool hasCamera() override;
    QDialog *createCaptureDialog(QWidget *parent, bool useCamera, Translate text, Captured captured) override;
};
