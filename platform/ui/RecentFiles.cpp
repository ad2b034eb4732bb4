// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/RecentFiles.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Keeps a short list of paths and one folder in the user defaults, with no copy in memory: each
// call reads or writes the store afresh. Adding a file updates both entries, while removing or
// clearing files leaves the folder as it was.
const QString kFilesKey = QStringLiteral("recent_files");
const QString kFolderKey = QStringLiteral("last_folder");
} // namespace

QStringList RecentFiles::files()
{
    QStringList list = UserDefaults::open()->value(kFilesKey).toStringList();
    // Empty entries go before the cut, so they do not use up any of the ten places.
    list.removeAll(QString());
    return list.mid(0, kMaxFiles);
}

void RecentFiles::add(const QString &path)
{
    // Made absolute so that one file reached by different relative paths matches its earlier
    // entry.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = files();
    // Removing before prepending moves a known file to the front instead of listing it twice.
    list.removeAll(absolute);
    list.prepend(absolute);
    auto defaults = UserDefaults::open();
    // A new file added to a full list makes eleven entries; the cut drops the oldest.
    defaults->setValue(kFilesKey, list.mid(0, kMaxFiles));
    defaults->setValue(kFolderKey, QFileInfo(absolute).absolutePath());
}

void RecentFiles::remove(const QString &path)
{
    QStringList list = files();
    list.removeAll(QFileInfo(path).absoluteFilePath());
    UserDefaults::open()->setValue(kFilesKey, list);
}

void RecentFiles::clear() { UserDefaults::open()->remove(kFilesKey); }

QString RecentFiles::lastFolder()
{
    const QString folder = UserDefaults::open()->value(kFolderKey).toString();
    // The remembered folder may have been deleted since, so it counts only while it exists.
    if (!folder.isEmpty() && QDir(folder).exists()) {
        return folder;
    }
    return picturesFolder();
}

void RecentFiles::setLastFolder(const QString &folder) { UserDefaults::open()->setValue(kFolderKey, folder); }

QString RecentFiles::picturesFolder()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty() || !QDir(pictures).exists()) {
        pictures = QDir::homePath();
    }
    return pictures;
}
