// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QMainWindow;
class QMenuBar;
class QToolBar;

// The keyboard reaches every control of the main screen: Tab goes from the picture to the two
// knobs, along the toolbar to the help control and back to the picture (a click still leaves
// the focus where it was); F10 opens the menu bar; a menu closed with Esc gives the keys back to
// the picture, so the next letter melts instead of choosing a menu.
class KeyboardReach : public QObject {
    Q_OBJECT
public:
    // `controls` in the order Tab visits them after the picture; the toolbar's buttons are put
    // in at the toolbar's place.
    KeyboardReach(QMainWindow *window, QWidget *picture, const QList<QWidget *> &controls, QObject *parent = nullptr);

    // The order Tab goes in, the picture first.
    QList<QWidget *> tabOrder() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openMenuBar();
    void givePictureTheKeys();

    QPointer<QMainWindow> mWindow;
    QPointer<QWidget> mPicture;
    QList<QPointer<QWidget>> mOrder;
};
