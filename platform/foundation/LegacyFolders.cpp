// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/LegacyFolders.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

namespace {

// Carries files and settings from an earlier folder layout into the present one, never replacing
// what is already there. moveAtStart() runs the steps in order: the old data folder and settings
// file, then state keys still in the new settings file, then state files still in the data folder,
// which may have arrived there in the first step. A step returns true when it succeeded or had
// nothing to do; otherwise it adds a line to the shared list of problems. What could not be moved
// stays in its old place, so a later call tries it again.
const QString kOldName = QStringLiteral("Goopix");

// The folder and its missing parents, each made for the user alone.
bool makeFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    const QString parent = QFileInfo(folder).path();
    // The recursion ends at a folder that exists or at the root, which is its own parent.
    if (parent != folder && !makeFolder(parent)) {
        return false;
    }
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || QFileInfo(folder).isDir();
}

// Removes the folder and then its parent, each only when empty.
void removeIfEmpty(const QString &folder, int levels)
{
    QString current = folder;
    for (int i = 0; i < levels; ++i) {
        // Hidden and system entries count as content, so a folder holding only a dot file or a
        // broken link stays. The first folder that is missing or not empty ends the climb.
        if (!QDir(current).exists() || !QDir(current).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            return;
        }
        QDir().rmdir(current);
        current = QFileInfo(current).path();
    }
}

// A rename, or a copy and a removal when the folders are on different file systems.
bool moveFile(const QString &from, const QString &to)
{
    if (QFile::rename(from, to)) {
        return true;
    }
    if (!QFile::copy(from, to)) {
        // The callers have checked that nothing was at `to`, so this clears away a partial copy,
        // which would otherwise block the next attempt as an existing target.
        QFile::remove(to);
        return false;
    }
    // The original is given up only for a copy of the same length; the contents are not compared.
    if (QFileInfo(to).size() != QFileInfo(from).size()) {
        QFile::remove(to);
        return false;
    }
    // When the removal fails both files remain, and a later call reports the target as existing
    // already.
    return QFile::remove(from);
}

bool moveData(const QString &from, const QString &to, QStringList *problems)
{
    QDir old(from);
    // An empty `to` switches this step off; moveAtStart() relies on that when the Documents folder
    // is overridden.
    if (from.isEmpty() || to.isEmpty() || !old.exists() || QDir(from) == QDir(to)) {
        return true;
    }
    // Entries are moved one by one, so a name already taken in `to` holds back that entry alone.
    const QFileInfoList entries = old.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (entries.isEmpty()) {
        removeIfEmpty(from, 2);
        return true;
    }
    if (!makeFolder(to)) {
        problems->append(QStringLiteral("%1: the folder could not be made").arg(to));
        return false;
    }
    bool ok = true;
    for (const QFileInfo &entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        // exists() follows links and says false for a broken one, so the link itself is asked
        // about too.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            problems->append(QStringLiteral("%1: kept, %2 exists already").arg(entry.filePath(), target));
            // A real folder is renamed whole, with no copy to fall back on, so it stays when `to`
            // is on another file system. Anything else, links to folders included, goes through
            // moveFile().
            ok = false;
        } else if (entry.isDir() && !entry.isSymLink() ? !QDir().rename(entry.filePath(), target)
                                                       : !moveFile(entry.filePath(), target)) {
            problems->append(QStringLiteral("%1: could not be moved to %2").arg(entry.filePath(), to));
            ok = false;
        }
    }
    // Entries that were kept also keep the folder. When nothing is left, both levels of the old
    // layout go, the inner one first.
    removeIfEmpty(from, 2);
    return ok;
}

bool moveSettings(const LegacyFolders::Layout &from, const LegacyFolders::Layout &to, QStringList *problems)
{
    if (from.settingsFile.isEmpty() || to.settingsFile.isEmpty() || !QFileInfo(from.settingsFile).isFile()) {
        return true;
    }
    QSettings old(from.settingsFile, QSettings::IniFormat);
    QSettings settings(to.settingsFile, QSettings::IniFormat);
    QSettings state(to.stateFile, QSettings::IniFormat);
    bool kept = false;
    for (const QString &key : old.allKeys()) {
        // One old file is split in two here: the keys listed in stateKeys() go to the state file,
        // the others to the settings.
        QSettings &target = LegacyFolders::stateKeys().contains(key) ? state : settings;
        if (target.contains(key)) {
            // An equal value counts as moved, so a repeat after a partial run does not complain
            // about keys it copied before.
            if (target.value(key) != old.value(key)) {
                problems->append(QStringLiteral("%1: %2 kept, the new file has its own").arg(from.settingsFile, key));
                kept = true;
            }
            continue;
        }
        target.setValue(key, old.value(key));
    }
    // QSettings writes late; only after sync() does status() tell whether the values reached the
    // disk, and the old file must not be removed before that.
    settings.sync();
    state.sync();
    if (settings.status() != QSettings::NoError || state.status() != QSettings::NoError) {
        problems->append(QStringLiteral("%1: kept, the new settings could not be written").arg(from.settingsFile));
        return false;
    }
    // A single conflict keeps the whole old file, though its other keys have been copied by now.
    if (kept) {
        return false;
    }
    if (!QFile::remove(from.settingsFile)) {
        problems->append(QStringLiteral("%1: copied but could not be removed").arg(from.settingsFile));
        return false;
    }
    removeIfEmpty(QFileInfo(from.settingsFile).path(), 1);
    return true;
}

} // namespace

// Both moveSettings() and moveStateKeys() sort by this list. Names are compared whole and with
// case, and a key missing here is treated as a preference.
const QStringList &LegacyFolders::stateKeys()
{
    static const QStringList keys{QStringLiteral("recent_files"),
                                  QStringLiteral("last_folder"),
                                  QStringLiteral("window_geometry"),
                                  QStringLiteral("export_folder"),
                                  QStringLiteral("animation_export_folder"),
                                  QStringLiteral("animation_export_format"),
                                  QStringLiteral("animation_export_sizing"),
                                  QStringLiteral("animation_export_width")};
    return keys;
}

LegacyFolders::Layout LegacyFolders::previous()
{
    // Where QStandardPaths and QSettings put them for the organisation and application "Goopix".
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // With a data location of /home/u/.local/share the data folder is
    // /home/u/.local/share/Goopix/Goopix; with a configuration location of /home/u/.config the
    // settings file is /home/u/.config/Goopix/Goopix.conf. The state file is empty because this
    // layout kept state among the settings.
    return {data + QLatin1Char('/') + kOldName + QLatin1Char('/') + kOldName,
            config + QLatin1Char('/') + kOldName + QLatin1Char('/') + kOldName + QStringLiteral(".conf"), QString()};
}

LegacyFolders::Layout LegacyFolders::current()
{
    return {AppFolders::data(), AppFolders::settingsFile(), AppFolders::stateFile()};
}

bool LegacyFolders::move(const Layout &from, const Layout &to, QStringList *problems)
{
    QStringList ignored;
    QStringList &found = problems ? *problems : ignored;
    // Both results are taken before they are combined, so a failure with the data does not keep
    // the settings from being moved.
    const bool data = moveData(from.dataFolder, to.dataFolder, &found);
    const bool settings = moveSettings(from, to, &found);
    return data && settings;
}

bool LegacyFolders::moveStateKeys(const QString &settingsFile, const QString &stateFile, QStringList *problems)
{
    // If both names meant one file, the keys would be found in it as state and then removed from
    // it as settings, and so be lost.
    if (settingsFile.isEmpty() || stateFile.isEmpty() || !QFileInfo(settingsFile).isFile() ||
        QFileInfo(settingsFile) == QFileInfo(stateFile)) {
        return true;
    }
    QSettings settings(settingsFile, QSettings::IniFormat);
    QStringList misplaced;
    for (const QString &key : settings.allKeys()) {
        if (stateKeys().contains(key)) {
            misplaced << key;
        }
    }
    if (misplaced.isEmpty()) {
        return true;
    }
    QStringList ignored;
    QStringList &found = problems ? *problems : ignored;
    QSettings state(stateFile, QSettings::IniFormat);
    QStringList moved;
    bool ok = true;
    for (const QString &key : misplaced) {
        // A key absent from the state file is copied. One with the same value there needs no copy
        // but still leaves the settings. One with a different value stays in both files and makes
        // the result false.
        if (!state.contains(key)) {
            state.setValue(key, settings.value(key));
        } else if (state.value(key) != settings.value(key)) {
            found.append(QStringLiteral("%1: %2 kept, the state file has its own").arg(settingsFile, key));
            ok = false;
            continue;
        }
        moved << key;
    }
    state.sync();
    if (state.status() != QSettings::NoError) {
        found.append(QStringLiteral("%1: kept, %2 could not be written").arg(settingsFile, stateFile));
        return false;
    }
    // Only once the state file holds them do they leave the preferences.
    for (const QString &key : moved) {
        settings.remove(key);
    }
    settings.sync();
    // A failure here leaves equal values in both files, so the next call only has to remove them
    // from the settings.
    if (settings.status() != QSettings::NoError) {
        found.append(QStringLiteral("%1: copied but could not be removed").arg(settingsFile));
        return false;
    }
    return ok;
}

bool LegacyFolders::moveStateFiles(const QStringList &names, const QString &dataFolder, const QString &stateFolder,
                                   QStringList *problems)
{
    if (dataFolder.isEmpty() || stateFolder.isEmpty() || QDir(dataFolder) == QDir(stateFolder)) {
        return true;
    }
    QStringList ignored;
    QStringList &found = problems ? *problems : ignored;
    bool ok = true;
    for (const QString &name : names) {
        const QFileInfo from(QDir(dataFolder).filePath(name));
        // A name that is not there is the usual case and no problem; links are left alone.
        if (!from.isFile() || from.isSymLink()) {
            continue;
        }
        const QString target = QDir(stateFolder).filePath(name);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            found.append(QStringLiteral("%1: kept, %2 exists already").arg(from.filePath(), target));
            ok = false;
        } else if (!makeFolder(stateFolder)) {
            found.append(QStringLiteral("%1: the folder could not be made").arg(stateFolder));
            // The folder is made only when there is a file to put in it. Without it no later name
            // could be moved either, so the loop ends instead of repeating the problem.
            return false;
        } else if (!moveFile(from.filePath(), target)) {
            found.append(QStringLiteral("%1: could not be moved to %2").arg(from.filePath(), stateFolder));
            ok = false;
        }
    }
    return ok;
}

void LegacyFolders::moveAtStart(const QStringList &stateFiles)
{
    Layout to = current();
    if (!DocumentsDirectory::overridePath().isEmpty() || !qEnvironmentVariableIsEmpty(DocumentsDirectory::kEnvironmentVariable)) {
        // An empty folder turns off both moveData() and moveStateFiles(), so an overridden
        // Documents folder neither receives the old files nor gives up its own.
        to.dataFolder.clear();
    }
    if (!UserDefaults::file().isEmpty()) {
        // Likewise, an empty settings file turns off moveSettings() and moveStateKeys() when
        // UserDefaults names a file of its own.
        to.settingsFile.clear();
    }
    QStringList problems;
    bool moved = move(previous(), to, &problems);
    // The call stands to the left of &&, so it runs even when the step before it failed; the same
    // holds for the next line.
    moved = moveStateKeys(to.settingsFile, to.stateFile, &problems) && moved;
    moved = moveStateFiles(stateFiles, to.dataFolder, AppFolders::state(), &problems) && moved;
    // Problems are only printed; the caller gets no result and the start goes on.
    if (!moved) {
        for (const QString &problem : problems) {
            std::fprintf(stderr, "goopix: moving to the new folders: %s\n", qPrintable(problem));
        }
    }
}
