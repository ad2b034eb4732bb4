// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The user-defaults store: the application's QSettings, or the INI file a command-line option
// names (scripted runs keep their own preferences that way).
class UserDefaults {
public:
    static std::unique_ptr<QSettings> open();
    // Uses this INI file from now on; empty returns to the application's own settings.
    static void setFile(const QString &path);
    static QString file();
};
