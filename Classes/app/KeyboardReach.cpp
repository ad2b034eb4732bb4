// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/KeyboardReach.h"

#include <QAction>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>

KeyboardReach::KeyboardReach(QMainWindow *window, QWidget *picture, const QList<QWidget *> &controls, QObject *parent)
    : QObject(parent), mWindow(window), mPicture(picture)
{
    mOrder.append(picture);
    for (QWidget *control : controls) {
        if (auto *bar = qobject_cast<QToolBar *>(control)) {
            for (QAction *action : bar->actions()) {
                if (QWidget *button = bar->widgetForAction(action); button && !action->isSeparator()) {
                    mOrder.append(button);
                }
            }
        } else if (control) {
            mOrder.append(control);
        }
    }
    for (int k = 1; k < mOrder.size(); ++k) {
        // By Tab only: a click on a knob keeps the keys on the picture.
        mOrder[k]->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(mOrder[k - 1], mOrder[k]);
    }
    if (mOrder.size() > 1) {
        QWidget::setTabOrder(mOrder.last(), picture);
    }
    if (!window) {
        return;
    }
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    connect(f10, &QShortcut::activated, this, &KeyboardReach::openMenuBar);
    QMenuBar *bar = window->menuBar();
    bar->installEventFilter(this);
    for (QAction *action : bar->actions()) {
        if (QMenu *menu = action->menu()) {
            menu->installEventFilter(this);
        }
    }
}

QList<QWidget *> KeyboardReach::tabOrder() const
{
    QList<QWidget *> order;
    for (const QPointer<QWidget> &widget : mOrder) {
        if (widget) {
            order.append(widget);
        }
    }
    return order;
}

void KeyboardReach::openMenuBar()
{
    QMenuBar *bar = mWindow ? mWindow->menuBar() : nullptr;
    if (!bar || !bar->isVisible()) {
        return;
    }
    for (QAction *action : bar->actions()) {
        if (action->isVisible() && action->isEnabled()) {
            bar->setActiveAction(action);
            return;
        }
    }
}

void KeyboardReach::givePictureTheKeys()
{
    // After the menu has gone: the menu bar then leaves its keyboard mode when it loses focus.
    QTimer::singleShot(0, this, [this] {
        if (mPicture && mPicture->isVisible() && mWindow && mWindow->isActiveWindow()) {
            mPicture->setFocus(Qt::OtherFocusReason);
        }
    });
}

bool KeyboardReach::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // A menu of the bar itself (not a submenu, whose Esc goes back to its menu) or the bar.
        givePictureTheKeys();
    }
    return QObject::eventFilter(watched, event);
}
