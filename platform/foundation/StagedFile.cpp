// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/StagedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Less room than this is a full disk: no picture, texture or melt fits in it.
constexpr qint64 kFullBelow = 64 * 1024;

bool fail(QString *error, const QString &message)
{
    if (error) {
        *error = message;
    }
    return false;
}

// Writes all of `bytes`, going on after a short write or an interrupted one.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

StagedFile::StagedFile(QString path, bool privateToUser)
    : mPath(QFileInfo(path).absoluteFilePath()), mPrivate(privateToUser)
{
}

StagedFile::~StagedFile() { discard(); }

QString StagedFile::failure(const QString &path, int error)
{
    if (error == ENOSPC || error == EDQUOT) {
        return QCoreApplication::translate("StagedFile", "“%1” could not be written: the disk is full").arg(path);
    }
    return QCoreApplication::translate("StagedFile", "“%1” could not be written: %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

bool StagedFile::diskIsFull(const QString &path)
{
    QStorageInfo storage(QFileInfo(path).absolutePath());
    storage.refresh();
    return storage.isValid() && storage.bytesAvailable() < kFullBelow;
}

bool StagedFile::stage(const QByteArray &bytes, QString *error)
{
    discard();
    // Something else in the file's place (a folder, a pipe, a link to a device) is left alone.
    // A link to a file is replaced itself, never written through: the new file is renamed onto
    // the link's name, so what it pointed at stays as it was.
    const QFileInfo target(mPath);
    if ((target.exists() || target.isSymLink()) && !target.isFile()) {
        return fail(error, QCoreApplication::translate("StagedFile", "%1: %2, not a file, stands in its place")
                               .arg(mPath, target.isDir() ? QCoreApplication::translate("StagedFile", "a folder")
                                                          : QCoreApplication::translate("StagedFile", "something else")));
    }
    QByteArray name = QFile::encodeName(target.absolutePath() + QLatin1String("/.") + target.fileName())
        + QByteArrayLiteral(".XXXXXX");
    // mkostemp makes the file with O_EXCL and mode 0600: nothing planted under the name is used.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return fail(error, failure(mPath, errno));
    }
    mTemporary = name;
    mFd = fd;
    // Locked while it lives: removeAbandoned() leaves it alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    auto abandon = [&](int saved) {
        discard();
        return fail(error, failure(mPath, saved));
    };
    if (!mPrivate) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0) {
            return abandon(errno);
        }
    }
    // The space is taken before a byte is written, so a full disk shows here, not halfway. A
    // file system without the call (EOPNOTSUPP) still fails on the write or the flush below.
    if (!bytes.isEmpty()) {
        const int taken = ::posix_fallocate(fd, 0, off_t(bytes.size()));
        if (taken != 0 && taken != EOPNOTSUPP && taken != EINVAL) {
            return abandon(taken);
        }
    }
    // The bytes are on the disk before the name points at them.
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fdatasync(fd) != 0) {
        return abandon(errno);
    }
    return true;
}

bool StagedFile::commit(QString *error)
{
    if (mTemporary.isEmpty()) {
        return fail(error, failure(mPath, ENOENT));
    }
    const QByteArray destination = QFile::encodeName(mPath);
    if (std::rename(mTemporary.constData(), destination.constData()) != 0) {
        const int saved = errno;
        discard();
        return fail(error, failure(mPath, saved));
    }
    mTemporary.clear();
    ::close(std::exchange(mFd, -1));
    return true;
}

bool StagedFile::commitAsNew(const QString &path, bool *taken, QString *error)
{
    *taken = false;
    if (mTemporary.isEmpty()) {
        return fail(error, failure(path, ENOENT));
    }
    const QByteArray destination = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    int result = ::renameat2(AT_FDCWD, mTemporary.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the flag: a hard link is made only where no name is, too.
        result = ::link(mTemporary.constData(), destination.constData());
        if (result == 0) {
            ::unlink(mTemporary.constData());
        }
    }
    if (result != 0) {
        if (errno == EEXIST) {
            *taken = true;
            return false;
        }
        return fail(error, failure(path, errno));
    }
    mTemporary.clear();
    ::close(std::exchange(mFd, -1));
    return true;
}

void StagedFile::discard()
{
    if (!mTemporary.isEmpty()) {
        ::unlink(mTemporary.constData());
        mTemporary.clear();
    }
    if (mFd >= 0) {
        ::close(std::exchange(mFd, -1));
    }
}

int StagedFile::removeAbandoned(const QString &folder, const QString &stem)
{
    // The names stage() makes: a dot, the file's own name, a dot and mkostemp's six characters.
    static const QRegularExpression temporary(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (!temporary.match(entry.fileName()).hasMatch() || !entry.fileName().startsWith(QLatin1Char('.') + stem) ||
            entry.isSymLink() || !entry.isFile()) {
            continue;
        }
        const QByteArray name = QFile::encodeName(entry.absoluteFilePath());
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        // A living writer holds its lock; a killed one's went with it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.constData()) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

bool StagedFile::replace(const QString &path, const QByteArray &bytes, QString *error, bool privateToUser)
{
    StagedFile file(path, privateToUser);
    return file.stage(bytes, error) && file.commit(error);
}
