// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class CameraRollModel;
class QLabel;
class QListView;
class QPushButton;

// The album's pictures as a grid of thumbnails, in the order given (the album lists newest
// first). Enter, a double click or "Choose" picks the current picture; Esc or "Cancel" rejects.
// The dialog stays open after a pick; its owner closes it.
class CameraRollDialog : public QDialog {
    Q_OBJECT
public:
    explicit CameraRollDialog(const QStringList &pictures, QWidget *parent = nullptr);

    QListView *listView() const { return mList; }
    CameraRollModel *model() const { return mModel; }
    QLabel *emptyLabel() const { return mEmpty; }
    QPushButton *chooseButton() const { return mChoose; }
    QPushButton *cancelButton() const { return mCancel; }

    // Picks the picture in the given row, as a double click on it does.
    void choose(int row);

    // The side of a grid cell for a list this wide: the phone's 72-point thumbnails four to a
    // row in a narrow list, larger ones (up to the twice-sized decode) filling a wide one.
    static int cellSide(int listWidth);

signals:
    void picked(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CameraRollModel *mModel;
    QListView *mList;
    QLabel *mEmpty;
    QPushButton *mChoose;
    QPushButton *mCancel;
};
