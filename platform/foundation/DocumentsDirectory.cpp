// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentsDirectory.h"

#include "platform/foundation/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

QMutex &overrideMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &overrideStorage()
{
    static QString directory;
    return directory;
}

// Absolute, with a leading "~" taken as the home folder.
QString normalised(const QString &directory)
{
    if (directory.isEmpty()) {
        return QString();
    }
    QString expanded = directory;
    if (expanded == u"~" || expanded.startsWith(u"~/")) {
        expanded = QDir::homePath() + expanded.mid(1);
    }
    return QDir::cleanPath(QFileInfo(expanded).absoluteFilePath());
}

} // namespace

QString DocumentsDirectory::path()
{
    const QString overridden = overridePath();
    if (!overridden.isEmpty()) {
        return overridden;
    }
    const QString fromEnvironment = qEnvironmentVariable(kEnvironmentVariable);
    if (!fromEnvironment.isEmpty()) {
        return normalised(fromEnvironment);
    }
    return normalised(AppFolders::data());
}

QString DocumentsDirectory::create()
{
    const QString directory = path();
    if (directory.isEmpty()) {
        return QString();
    }
    // Every folder made here is the user's alone (0700); folders that exist keep their mode.
    QStringList missing;
    for (QString folder = directory; !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    const QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &folder : missing) {
        if (!QDir().mkdir(folder, privateFolder) && !QFileInfo(folder).isDir()) {
            return QString();
        }
    }
    if (!QFileInfo(directory).isDir()) {
        return QString();
    }
    return directory;
}

void DocumentsDirectory::setOverride(const QString &directory)
{
    const QString value = normalised(directory);
    QMutexLocker lock(&overrideMutex());
    overrideStorage() = value;
}

QString DocumentsDirectory::overridePath()
{
    QMutexLocker lock(&overrideMutex());
    return overrideStorage();
}

QString DocumentsDirectory::filePath(const QString &directory, const QString &name)
{
    if (directory.isEmpty() || name.isEmpty() || name == u"." || name == u".." || name.contains(u'/')
        || name.contains(u'\\') || name.contains(QChar(0))) {
        return QString();
    }
    return directory + u'/' + name;
}
