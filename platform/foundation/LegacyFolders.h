// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The one-time move from the folders of Goopix 0.1.0 to the desktop's (AppFolders): the melt,
// the kept photo and every other file of ~/.local/share/Goopix/Goopix go to the data folder, and
// ~/.config/Goopix/Goopix.conf is split into the preferences and the remembered state. Nothing
// is overwritten: a file whose name is taken in the new folder stays where it was, as does a
// key the new files already hold, and the old settings file goes only once every key is safely
// written. Once moved, the old places are gone, so the next start finds nothing to do. The
// preferences file of 0.2.0 held some remembered state too (the animation export's last folder
// and choices); those keys move to the state file the same way, once.
class LegacyFolders {
public:
    struct Layout {
        QString dataFolder;    // empty: leave the data alone
        QString settingsFile;  // empty: leave the settings alone
        QString stateFile;
    };

    // The keys that are remembered state rather than preferences.
    static const QStringList &stateKeys();

    // 0.1.0's places, and today's.
    static Layout previous();
    static Layout current();

    // Moves what there is to move; false, with what stayed behind and why in `problems`, when
    // anything could not be moved.
    static bool move(const Layout &from, const Layout &to, QStringList *problems);
    // The keys of stateKeys() in the preferences file go to the state file, each once, none
    // overwritten: one the state file holds with another value stays, reported in `problems`.
    static bool moveStateKeys(const QString &settingsFile, const QString &stateFile, QStringList *problems);
    // The files `names` of `dataFolder` that are the melt's state (0.2.0 builds kept the undo
    // history beside the melt) go to `stateFolder`, each once; one the state folder holds already
    // stays where it was, reported in `problems`.
    static bool moveStateFiles(const QStringList &names, const QString &dataFolder, const QString &stateFolder,
                               QStringList *problems);
    // The move at start: from previous() to current(), then the state keys out of the current
    // preferences and `stateFiles` out of the data folder, leaving out the data when the
    // Documents directory is overridden and the settings when a settings file is named. Problems
    // are reported on standard error.
    static void moveAtStart(const QStringList &stateFiles = {});
};
