// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/MoveAndScaleDialog.h"

#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/MoveAndScaleCrop.h"
#include "platform/ui/MoveAndScaleView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Puts a move-and-scale view between a title, a hint and two buttons, and leaves all geometry to
// the view's crop. The image is turned upright once, when the dialog is built, and the results
// refer to that upright picture. The buttons only accept or reject the dialog; the caller reads
// the crop and the picture from it while it still exists.
MoveAndScaleDialog::MoveAndScaleDialog(const Image &image, const QString &backText, QWidget *parent)
    : QDialog(parent), mView(new MoveAndScaleView(this)),
      mUse(new QPushButton(LocalizedStrings::text(QStringLiteral("Use")), this)),
      mBack(new QPushButton(backText, this))
{
    setObjectName(QStringLiteral("moveAndScaleDialog"));
    setWindowTitle(LocalizedStrings::text(QStringLiteral("Move and Scale")));
    setStyleSheet(QStringLiteral("MoveAndScaleDialog { background: black; } QLabel { color: white; }"));

    auto *title = new QLabel(windowTitle(), this);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);

    auto *hint = new QLabel(LocalizedStrings::text(QStringLiteral("Drag to move, wheel to scale (or arrow keys, + and -).")), this);
    hint->setObjectName(QStringLiteral("moveScaleHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);

    // Enter takes the square from anywhere in the dialog; the back button needs a click or Space.
    mUse->setDefault(true);
    // Push buttons in a dialog are auto-default unless told otherwise, and this one would take
    // over Enter whenever it had the focus.
    mBack->setAutoDefault(false);
    connect(mUse, &QPushButton::clicked, this, &QDialog::accept);
    connect(mBack, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mBack);
    buttons->addStretch(1);
    buttons->addWidget(mUse);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(title);
    layout->addWidget(mView, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    buttons->setContentsMargins(8, 0, 8, 0);

    mView->setPicture(MoveAndScaleCrop::uprightPixels(image));
    // Focus given to the dialog goes to the view, where the arrow, + and - keys are handled.
    setFocusProxy(mView);
    resize(320, 460);
}

// The reference points into the view, so it must not outlive the dialog.
const QImage &MoveAndScaleDialog::uprightImage() const { return mView->picture(); }

QRect MoveAndScaleDialog::cropRect() const { return mView->crop().pixelCropRect(); }

// Cuts with the same rectangle that cropRect() reports, so the two agree as long as the user
// changes nothing in between. A crop of 2400 pixels comes out at 1024, one of 600 stays at 600.
QImage MoveAndScaleDialog::croppedImage() const
{
    return MoveAndScaleCrop::croppedSquare(mView->picture(), cropRect(), kMaxSide);
}
