// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/Image.h"

#include <QDialog>
#include <QImage>
#include <QRect>

class MoveAndScaleView;
class QPushButton;

// The move-and-scale step: the user moves and scales the picture under a square window, then
// takes the square ("Use", Enter) or goes back ("Retake" or "Cancel", Esc).
class MoveAndScaleDialog : public QDialog {
    Q_OBJECT
public:
    // Longest side of the delivered square, the size the engine keeps of any picture.
    static constexpr int kMaxSide = 1024;

    MoveAndScaleDialog(const Image &image, const QString &backText, QWidget *parent = nullptr);

    MoveAndScaleView *view() const { return mView; }
    QPushButton *useButton() const { return mUse; }
    QPushButton *backButton() const { return mBack; }

    // The picture turned upright, the part of it that the window holds in its pixels, and that
    // part as the picture to deliver (upright, square, at most kMaxSide pixels).
    const QImage &uprightImage() const;
    QRect cropRect() const;
    QImage croppedImage() const;

private:
    MoveAndScaleView *mView;
    QPushButton *mUse;
    QPushButton *mBack;
};
