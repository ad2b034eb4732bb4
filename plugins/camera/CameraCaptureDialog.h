// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/CameraPlugin.h"

#include <QCameraDevice>
#include <QDialog>
#include <QImage>
#include <QMediaCaptureSession>

class QCamera;
class QImageCapture;
class QLabel;
class QPushButton;
class QVideoWidget;

// Takes one photo with a camera: a live viewfinder, "Take Photo" (Enter or Space) and "Cancel"
// (Esc). The camera runs only while the dialog is shown. The dialog stays open after a capture;
// its owner closes it.
class CameraCaptureDialog : public QDialog {
    Q_OBJECT
public:
    // A null device gives a dialog that says there is no camera and cannot take a photo.
    CameraCaptureDialog(const QCameraDevice &device, const CameraPlugin::Translate &text, QWidget *parent = nullptr);
    ~CameraCaptureDialog() override;

    QCamera *camera() const { return mCamera; }
    QVideoWidget *viewfinder() const { return mViewfinder; }
    QPushButton *takeButton() const { return mTake; }
    QPushButton *cancelButton() const { return mCancel; }
    QLabel *statusLabel() const { return mStatus; }

public slots:
    // Asks the camera for a photo; captured() follows when it arrives.
    void takePhoto();

signals:
    void captured(const QImage &image);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showProblem(const QString &text);
    void updateTakeButton();

    QMediaCaptureSession mSession;
    QCamera *mCamera = nullptr;
    QImageCapture *mCapture = nullptr;
    QVideoWidget *mViewfinder;
    QLabel *mStatus;
    QPushButton *mTake;
    QPushButton *mCancel;
    CameraPlugin::Translate mText;
    bool mProblem = false;
};
