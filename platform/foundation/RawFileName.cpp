// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/RawFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder of links, private to the user: made here if need be, refused if it is anything
// else than a folder of ours that only we can enter.
QByteArray linkFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) {
        return QByteArray();
    }
    const QByteArray folder = QFile::encodeName(base + QStringLiteral("/goopix-names"));
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        return QByteArray();
    }
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 077) != 0) {
        return QByteArray();
    }
    return folder;
}

} // namespace

bool RawFileName::decodes(const QByteArray &name) { return QFile::encodeName(QFile::decodeName(name)) == name; }

QString RawFileName::reachable(const QByteArray &name)
{
    if (name.isEmpty() || name.contains('\0')) {
        return QString();
    }
    if (decodes(name)) {
        return QFile::decodeName(name);
    }
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        return QString();
    }
    QByteArray absolute = name;
    if (!name.startsWith('/')) {
        char here[PATH_MAX];
        if (!::getcwd(here, sizeof(here))) {
            return QString();
        }
        absolute = QByteArray(here) + '/' + name;
    }
    const QByteArray folder = linkFolder();
    if (folder.isEmpty()) {
        return QString();
    }
    // A folder of its own for each link, so that any two names, however alike, never meet.
    QByteArray unique = folder + "/XXXXXX";
    if (!::mkdtemp(unique.data())) {
        return QString();
    }
    const QByteArray base = absolute.mid(absolute.lastIndexOf('/') + 1);
    const QByteArray link = unique + '/' + QFile::encodeName(QFile::decodeName(base));
    if (::symlink(absolute.constData(), link.constData()) != 0) {
        ::rmdir(unique.constData());
        return QString();
    }
    return QFile::decodeName(link);
}
