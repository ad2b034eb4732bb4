// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/RecentFiles.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Keeps the recent files and the last folder in the stored state, with no copy in memory: whatever
// needs them opens the state anew. Paths are made absolute before they are stored or compared, so
// a file named once relatively and once absolutely is one entry.
const QString kFilesKey = QStringLiteral("recent_files");
const QString kFolderKey = QStringLiteral("last_folder");
} // namespace

QStringList RecentFiles::files()
{
    QStringList list = UserDefaults::openState()->value(kFilesKey).toStringList();
    list.removeAll(QString());
    return list.mid(0, kMaxFiles);
}

void RecentFiles::add(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = files();
    // Dropping the old entry first moves a known file to the front: adding C to A, B, C gives C,
    // A, B.
    list.removeAll(absolute);
    list.prepend(absolute);
    auto defaults = UserDefaults::openState();
    // A new file on a full list makes 11 entries; the cut drops the oldest.
    defaults->setValue(kFilesKey, list.mid(0, kMaxFiles));
    defaults->setValue(kFolderKey, QFileInfo(absolute).absolutePath());
}

void RecentFiles::remove(const QString &path)
{
    QStringList list = files();
    list.removeAll(QFileInfo(path).absoluteFilePath());
    UserDefaults::openState()->setValue(kFilesKey, list);
}

void RecentFiles::clear() { UserDefaults::openState()->remove(kFilesKey); }

QString RecentFiles::lastFolder()
{
    const QString folder = UserDefaults::openState()->value(kFolderKey).toString();
    // The stored folder may have been deleted since, so it counts only while it exists.
    if (!folder.isEmpty() && QDir(folder).exists()) {
        return folder;
    }
    return picturesFolder();
}

void RecentFiles::setLastFolder(const QString &folder) { UserDefaults::openState()->setValue(kFolderKey, folder); }

QString RecentFiles::picturesFolder()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty() || !QDir(pictures).exists()) {
        pictures = QDir::homePath();
    }
    return pictures;
}
