// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/KeyboardReach.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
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
                // Not the gaps that space the bar's groups.
                QWidget *button = bar->widgetForAction(action);
                if (qobject_cast<QAbstractButton *>(button) && !action->isSeparator()) {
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
    for (const QPointer<QWidget> &widget : mOrder) {
        if (widget) {
            widget->installEventFilter(this);
        }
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
    if (!bar || !mWindow->isVisible()) {
        return;
    }
    for (QAction *action : bar->actions()) {
        if (action->isVisible() && action->isEnabled()) {
            if (bar->isVisible()) {
                bar->setActiveAction(action);
            } else {
                openBarMenu(bar, action);
            }
            return;
        }
    }
}

void KeyboardReach::openBarMenu(QMenuBar *bar, QAction *first)
{
    // The bar stays hidden: showing it would push the picture down while a menu is open.
    if (!mBarMenu) {
        mBarMenu = new QMenu(mWindow);
        mBarMenu->setObjectName(QStringLiteral("menuBarMenu"));
        mBarMenu->installEventFilter(this);
    }
    for (QAction *action : mBarMenu->actions()) {
        mBarMenu->removeAction(action);
    }
    for (QAction *action : bar->actions()) {
        if (action->isVisible() && action->menu()) {
            mBarMenu->addAction(action);
        }
    }
    mBarMenu->popup(mWindow->mapToGlobal(QPoint(0, 0)));
    mBarMenu->setActiveAction(first);
}

bool KeyboardReach::moveAlong(QWidget *from, bool forward)
{
    const int at = mOrder.indexOf(from);
    const int count = static_cast<int>(mOrder.size());
    if (at < 0) {
        return false;
    }
    for (int step = 1; step < count; ++step) {
        QWidget *next = mOrder[((at + (forward ? step : -step)) % count + count) % count];
        if (!next || !next->isEnabled()) {
            continue;
        }
        if (next->isVisible() || (mReveal && mReveal(next) && next->isVisible())) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void KeyboardReach::givePictureTheKeys()
{
    // After the menu has gone: the menu bar then leaves its keyboard mode when it loses focus.
    QTimer::singleShot(0, this, [this] {
        // A submenu's Esc goes back to the menu it came from, which is still open.
        if (QApplication::activePopupWidget()) {
            return;
        }
        if (mPicture && mPicture->isVisible() && mWindow && mWindow->isActiveWindow()) {
            mPicture->setFocus(Qt::OtherFocusReason);
        }
    });
}

bool KeyboardReach::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    auto *widget = qobject_cast<QWidget *>(watched);
    const bool control = widget && mOrder.contains(widget);
    if (control && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        // Qt's own Tab passes over a control in a hidden bar; this one brings the bar back.
        const bool forward = key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
        if (moveAlong(widget, forward)) {
            return true;
        }
    } else if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        if (!control) {
            // A menu of the bar, the bar itself or the bar's menus in one.
            givePictureTheKeys();
        } else if (widget != mPicture && mPicture && mPicture->isVisible()) {
            mPicture->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
