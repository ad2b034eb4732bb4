// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugins/camera/CameraCaptureDialog.h"

#include <QCamera>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

// Shows a live camera picture and hands each photo taken to whoever listens for captured(). The
// constructor joins camera, capture and viewfinder in one session, but the camera starts only in
// showEvent and stops again in hideEvent. A missing camera or a camera error goes through
// showProblem, which sets mProblem; nothing clears it, so that dialog can take no more photos.
// Button, Enter and Space all end in takePhoto, and updateTakeButton works out afresh whether the
// button is enabled.
CameraCaptureDialog::CameraCaptureDialog(const QCameraDevice &device, const CameraPlugin::Translate &text, QWidget *parent)
    : QDialog(parent), mViewfinder(new QVideoWidget(this)), mStatus(new QLabel(this)),
      mTake(new QPushButton(text(QStringLiteral("Take Photo")), this)),
      mCancel(new QPushButton(text(QStringLiteral("Cancel")), this)), mText(text)
{
    mTake->setObjectName(QStringLiteral("takeButton"));
    mCancel->setObjectName(QStringLiteral("cancelButton"));
    mStatus->setObjectName(QStringLiteral("cameraStatus"));
    setObjectName(QStringLiteral("cameraCaptureDialog"));
    setWindowTitle(mText(QStringLiteral("Camera")));
    mStatus->setAlignment(Qt::AlignCenter);
    mStatus->setWordWrap(true);
    mStatus->hide();

    mTake->setDefault(true);
    // Otherwise Cancel would become the default button while it has the focus, and Enter would
    // close the dialog.
    mCancel->setAutoDefault(false);
    connect(mTake, &QPushButton::clicked, this, &CameraCaptureDialog::takePhoto);
    connect(mCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mCancel);
    buttons->addStretch(1);
    buttons->addWidget(mTake);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mViewfinder, 1);
    layout->addWidget(mStatus);
    layout->addLayout(buttons);

    // With a null device mCamera and mCapture stay null, which is why the other methods test them.
    if (device.isNull()) {
        showProblem(mText(QStringLiteral("No camera is connected.")));
    } else {
        mCamera = new QCamera(device, this);
        mCapture = new QImageCapture(this);
        mSession.setCamera(mCamera);
        mSession.setImageCapture(mCapture);
        mSession.setVideoOutput(mViewfinder);
        connect(mCamera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
            if (error != QCamera::NoError) {
                showProblem(text.isEmpty() ? mText(QStringLiteral("The camera cannot be used.")) : text);
            }
        });
        connect(mCapture, &QImageCapture::readyForCaptureChanged, this, &CameraCaptureDialog::updateTakeButton);
        connect(mCapture, &QImageCapture::imageCaptured, this, [this](int, const QImage &image) {
            updateTakeButton();
            if (!image.isNull()) {
                emit captured(image);
            }
        });
        // A failed capture only shows its message: mProblem stays false, so the camera runs on and
        // another try is possible.
        connect(mCapture, &QImageCapture::errorOccurred, this,
                [this](int, QImageCapture::Error, const QString &text) {
                    mStatus->setText(text);
                    mStatus->show();
                    updateTakeButton();
                });
    }
    updateTakeButton();
    resize(320, 460);
}

CameraCaptureDialog::~CameraCaptureDialog()
{
    if (mCamera) {
        mCamera->stop();
    }
}

void CameraCaptureDialog::takePhoto()
{
    // Space gets here without the button, so a disabled button alone would not hold back a
    // capture.
    if (!mCapture || mProblem || !mCapture->isReadyForCapture()) {
        return;
    }
    mCapture->capture();
    updateTakeButton();
}

void CameraCaptureDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (mCamera && !mProblem) {
        mCamera->start();
    }
}

void CameraCaptureDialog::hideEvent(QHideEvent *event)
{
    if (mCamera) {
        mCamera->stop();
    }
    QDialog::hideEvent(event);
}

void CameraCaptureDialog::keyPressEvent(QKeyEvent *event)
{
    // A held key sends repeats; only the first press takes a photo.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        takePhoto();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CameraCaptureDialog::showProblem(const QString &text)
{
    // Set before updateTakeButton below, which reads it, and kept so that showing the dialog again
    // does not restart the camera.
    mProblem = true;
    mStatus->setText(text);
    mStatus->show();
    mViewfinder->hide();
    if (mCamera) {
        mCamera->stop();
    }
    updateTakeButton();
}

void CameraCaptureDialog::updateTakeButton()
{
    mTake->setEnabled(!mProblem && mCapture && mCapture->isReadyForCapture());
}
