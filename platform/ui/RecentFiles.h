// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The files opened or saved lately, newest first, and the folder a file dialog starts in: the
// Pictures folder at first, then the folder of the last file chosen. Both are remembered state
// (UserDefaults::openState: "recent_files", "last_folder").
class RecentFiles {
public:
    static constexpr int kMaxFiles = 10;

    static QStringList files();
    // Puts the file first (once) and remembers its folder.
    static void add(const QString &path);
    static void remove(const QString &path);
    static void clear();

    static QString lastFolder();
    static void setLastFolder(const QString &folder);
    // The user's Pictures folder, or the home folder when there is none.
    static QString picturesFolder();
};
