// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QObject;

// One command of the main screen, as the menus, the toolbar, the help page and scripts know it.
struct ScreenAction {
    // The name a script taps it by.
    QString id;
    // The menu's text, translated; none for a command the menus leave out.
    QString text;
    // Its key; none for a command without one.
    QKeySequence key;
    // Whether the key works only while the picture has the focus (a plain letter that would
    // otherwise steal typing from a page or a dialog).
    bool onPicture = false;
    // The toolbar's action for it, if it has one: the menu shows that very action.
    QAction *action = nullptr;
    // What a tap on the screen works (an action or a button), told of whenever it is used;
    // none for a command of the menus only.
    QObject *control = nullptr;
    // What it does.
    std::function<void()> handler;
    // Why it cannot be done now; empty while it can.
    std::function<QString()> refusal;
};
