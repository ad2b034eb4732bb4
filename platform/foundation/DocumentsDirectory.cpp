// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentsDirectory.h"

#include "platform/foundation/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

// Works out which folder holds the lasting files and which holds state, and makes either one on
// request. A folder set at run time wins over the environment variable, and that over the
// application's own folders; either of the first two serves as Documents and state folder at once.
// The override is shared by the whole process behind a mutex. The environment is read again on
// each call that finds no override, so an answer is not fixed until an override is set.
QMutex &overrideMutex()
{
    static QMutex mutex;
    return mutex;
}

// The reference is used only while overrideMutex() is held; a new user of it must lock as well.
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
        // "~/melts" keeps its slash and becomes the home path plus "/melts"; "~name" is not
        // expanded and counts as a relative path.
        expanded = QDir::homePath() + expanded.mid(1);
    }
    // A relative path is taken from the working directory at the time of the call.
    return QDir::cleanPath(QFileInfo(expanded).absoluteFilePath());
}

// The Documents directory given by the command line or the environment; empty when neither names one.
QString overridden()
{
    const QString fromCommandLine = DocumentsDirectory::overridePath();
    if (!fromCommandLine.isEmpty()) {
        return fromCommandLine;
    }
    return normalised(qEnvironmentVariable(DocumentsDirectory::kEnvironmentVariable));
}

// The folder, made when missing with every missing parent for the user alone (0700); folders
// that exist keep their mode. Empty when it cannot be made.
QString made(const QString &directory)
{
    if (directory.isEmpty()) {
        return QString();
    }
    QStringList missing;
    // Climbs to the nearest folder that exists, outermost first in the list: with only /home/u
    // there, /home/u/a/b gives /home/u/a, then /home/u/a/b.
    for (QString folder = directory; !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        // The root is its own parent; without this the climb would not end.
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    const QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &folder : missing) {
        // mkdir also fails when another process has just made the folder, which is as good.
        if (!QDir().mkdir(folder, privateFolder) && !QFileInfo(folder).isDir()) {
            return QString();
        }
    }
    // A plain file at this path exists, so the loops above pass over it; it is refused here.
    if (!QFileInfo(directory).isDir()) {
        return QString();
    }
    return directory;
}

} // namespace

QString DocumentsDirectory::path()
{
    const QString given = overridden();
    return given.isEmpty() ? normalised(AppFolders::data()) : given;
}

QString DocumentsDirectory::create()
{
    return made(path());
}

QString DocumentsDirectory::statePath()
{
    const QString given = overridden();
    return given.isEmpty() ? normalised(AppFolders::state()) : given;
}

QString DocumentsDirectory::createState()
{
    return made(statePath());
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
