// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/app/ScreenAction.h"

#include <QObject>

#include <vector>

class GoopixViewController;
class QToolBar;

// The main screen's commands in one table: the menus, the toolbar, the help page's key tables
// (checked against it) and the script player's `tap` all read it, so a command is added in one
// row and nothing else reaches into the screen's generated controls.
class ScreenActions : public QObject {
    Q_OBJECT
public:
    // The screen's table, made on first use and kept with the screen.
    static ScreenActions &of(GoopixViewController *screen);

    const std::vector<ScreenAction> &rows() const { return mRows; }
    // The row of that id, or none.
    const ScreenAction *find(const QString &id) const;
    // The toolbar's action of the row of that id, or none.
    QAction *action(const char *id) const;
    // Lays the toolbar out from the table: the picture sources, a gap, the melt's commands.
    void fillToolbar(QToolBar *bar) const;
    // Does it now; false, with the reason, when there is no such command or it cannot be done.
    bool trigger(const QString &id, QString *error = nullptr) const;

private:
    explicit ScreenActions(GoopixViewController *screen);

    std::vector<ScreenAction> mRows;
};
