// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMainWindow;

class QMenuBar;
class QToolBar;

// The keyboard reaches every control of the main screen: Tab goes from the picture to the two
// knobs, along the toolbar to the help control and back to the picture (a click still leaves
// the focus where it was), bringing back a bar that is away for now (full screen); Esc on a
// control goes back to the picture. F10 opens the menu bar, or its menus in one menu while the
// bar is hidden; a menu closed with Esc gives the keys back to the picture, so the next letter
// melts instead of choosing a menu.
class KeyboardReach : public QObject {
    Q_OBJECT
public:
    // `controls` in the order Tab visits them after the picture; the toolbar's buttons are put
    // in at the toolbar's place.
    KeyboardReach(QMainWindow *window, QWidget *picture, const QList<QWidget *> &controls, QObject *parent = nullptr);

    // The order Tab goes in, the picture first.
    QList<QWidget *> tabOrder() const;

    // Asked before Tab moves to a control that is hidden for now; true once it shows.
    void setReveal(std::function<bool(QWidget *)> reveal) { mReveal = std::move(reveal); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openMenuBar();
    void openBarMenu(QMenuBar *bar, QAction *first);
    void givePictureTheKeys();
    bool moveAlong(QWidget *from, bool forward);

    QPointer<QMainWindow> mWindow;
    QPointer<QWidget> mPicture;
    QList<QPointer<QWidget>> mOrder;
    std::function<bool(QWidget *)> mReveal;
    QPointer<QMenu> mBarMenu;
};
