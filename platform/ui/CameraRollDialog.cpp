// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/CameraRollDialog.h"

#include "platform/ui/CameraRollModel.h"
#include "platform/ui/AccessKeys.h"
#include "platform/ui/LocalizedStrings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CameraRollDialog::CameraRollDialog(const QStringList &pictures, QWidget *parent)
    : QDialog(parent), mModel(new CameraRollModel(pictures, this)),
      mList(new QListView(this)), mEmpty(new QLabel(this)),
      mChoose(new QPushButton(LocalizedStrings::text(QStringLiteral("Choose")), this)),
      mCancel(new QPushButton(LocalizedStrings::text(QStringLiteral("Cancel")), this))
{
    setObjectName(QStringLiteral("cameraRollDialog"));
    AccessKeys keys;
    mChoose->setText(keys.mark(mChoose->text()));
    mCancel->setText(keys.mark(mCancel->text()));
    setWindowTitle(LocalizedStrings::text(QStringLiteral("Camera Roll")));

    const int side = CameraRollModel::kThumbnailSide;
    mList->setViewMode(QListView::IconMode);
    mList->setIconSize(QSize(side, side));
    mList->setGridSize(QSize(side + 2, side + 2));
    mList->setSpacing(0);
    mList->setUniformItemSizes(true);
    mList->setMovement(QListView::Static);
    mList->setResizeMode(QListView::Adjust);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    mList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mList->setModel(mModel);
    mList->setAccessibleName(windowTitle());
    mList->viewport()->installEventFilter(this);

    mEmpty->setText(LocalizedStrings::text(QStringLiteral("No pictures yet. Pictures you save from Goopix appear here.")));
    mEmpty->setAlignment(Qt::AlignCenter);
    mEmpty->setWordWrap(true);

    // Enter on the list picks (the list reports it as activation); no button is the dialog's
    // default, so the same key press cannot pick twice.
    mChoose->setAutoDefault(false);
    mCancel->setAutoDefault(false);
    connect(mList, &QListView::activated, this, [this](const QModelIndex &index) { choose(index.row()); });
    connect(mChoose, &QPushButton::clicked, this, [this] { choose(mList->currentIndex().row()); });
    connect(mCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mCancel);
    buttons->addStretch(1);
    buttons->addWidget(mChoose);
    // Four thumbnails to a row on a screen 320 points wide, as on the phone; the list keeps room
    // for a scroll bar when it lays them out.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 8);
    buttons->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(mList, 1);
    layout->addWidget(mEmpty, 1);
    layout->addLayout(buttons);

    const bool empty = mModel->rowCount() == 0;
    mList->setVisible(!empty);
    mEmpty->setVisible(empty);
    mChoose->setEnabled(!empty);
    if (!empty) {
        mList->setCurrentIndex(mModel->index(0));
        setFocusProxy(mList);
    }
    resize(320, 460);
}

void CameraRollDialog::choose(int row)
{
    const QString path = mModel->path(row);
    if (!path.isEmpty()) {
        emit picked(path);
    }
}

int CameraRollDialog::cellSide(int listWidth)
{
    const int side = CameraRollModel::kThumbnailSide;
    const int phoneCell = side + 2;
    // Rows of at least four, each thumbnail at most the size it was decoded at.
    const int columns = std::max(4, (listWidth + 2 * side - 1) / (2 * side + 2));
    const int cell = listWidth / columns;
    // Within a quarter of the phone's cell the phone's grid stays as it is.
    return cell < phoneCell + side / 4 ? phoneCell : cell;
}

bool CameraRollDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mList->viewport() && event->type() == QEvent::Resize) {
        const int cell = cellSide(mList->viewport()->width());
        if (mList->gridSize().width() != cell) {
            mList->setGridSize(QSize(cell, cell));
            mList->setIconSize(QSize(cell - 2, cell - 2));
        }
    }
    return QDialog::eventFilter(watched, event);
}
