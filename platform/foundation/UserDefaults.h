// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The user-defaults store: the preferences in ~/.config/goopix/goopix.conf and, apart from them,
// the state the program keeps between runs (recent files, last folders, the window's place) in
// ~/.local/state/goopix/state.conf (see AppFolders). An INI file that a command-line option
// names replaces both (scripted runs keep their own that way).
class UserDefaults {
public:
    static std::unique_ptr<QSettings> open();
    static std::unique_ptr<QSettings> openState();
    // Uses this INI file from now on; empty returns to the application's own settings.
    static void setFile(const QString &path);
    static QString file();
};
