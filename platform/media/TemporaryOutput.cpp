// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/TemporaryOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives a writer a temporary file next to its destination and puts it in place by a rename once
// the data are on the disk. open() creates the file, the writer fills it through Qt or by its
// path, and commit() syncs and renames it. mActive is true while a temporary file exists that must
// be renamed or removed; discard(), also run by the destructor, acts only then.
QString reason(int error)
{
    if (error == ENOSPC || error == EDQUOT) {
        return QCoreApplication::translate("TemporaryOutput", "the disk is full");
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

TemporaryOutput::~TemporaryOutput() { discard(); }

QString TemporaryOutput::writeFailure() const
{
    // Taken first, because the storage queries below may overwrite errno.
    const int saved = errno;
    QStorageInfo storage(QFileInfo(mDestination).absolutePath());
    storage.refresh();
    // A library may have lost the errno of the failed write, so a volume with no bytes left also
    // counts as a full disk.
    if (saved == ENOSPC || saved == EDQUOT || (storage.isValid() && storage.bytesAvailable() == 0)) {
        return QCoreApplication::translate("TemporaryOutput", "cannot write “%1”: the disk is full").arg(mDestination);
    }
    const QString why = mFile.error() != QFileDevice::NoError ? mFile.errorString() : reason(saved);
    return QCoreApplication::translate("TemporaryOutput", "cannot write “%1”: %2").arg(mDestination, why);
}

bool TemporaryOutput::open(const QString &destination, QString *error)
{
    discard();
    mDestination = QFileInfo(destination).absoluteFilePath();
    const QFileInfo target(mDestination);
    if (!target.dir().exists()) {
        *error = QCoreApplication::translate("TemporaryOutput", "the folder “%1” does not exist").arg(target.dir().path());
        return false;
    }
    if (target.isDir()) {
        *error = QCoreApplication::translate("TemporaryOutput", "“%1” is a folder").arg(mDestination);
        return false;
    }
    // QTemporaryFile picks a fresh name without racing another writer; the file then lives on as
    // a plain file that this object owns.
    QTemporaryFile probe(target.dir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    // Otherwise the file would be deleted when probe goes out of scope. It shares the
    // destination's folder because a rename cannot cross file systems.
    probe.setAutoRemove(false);
    if (!probe.open()) {
        *error = QCoreApplication::translate("TemporaryOutput", "cannot write in “%1”: %2").arg(target.dir().path(), probe.errorString());
        return false;
    }
    const QString path = probe.fileName();
    probe.close();
    mFile.setFileName(path);
    // Set before the file is opened again, so that discard() removes it if that fails.
    mActive = true;
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QCoreApplication::translate("TemporaryOutput", "cannot write “%1”: %2").arg(path, mFile.errorString());
        discard();
        return false;
    }
    return true;
}

bool TemporaryOutput::commit(QString *error)
{
    if (!mActive) {
        *error = QCoreApplication::translate("TemporaryOutput", "nothing was written");
        return false;
    }
    const QString path = mFile.fileName();
    // A writer that used the path itself has closed the file already.
    if (mFile.isOpen()) {
        if (!mFile.flush()) {
            *error = QCoreApplication::translate("TemporaryOutput", "cannot write “%1”: %2").arg(mDestination, mFile.errorString());
            discard();
            return false;
        }
        mFile.close();
    }
    // The data must be on the disk before the name points at it.
    const QByteArray native = QFile::encodeName(path);
    // The file is opened anew by name, which works whether Qt or another library wrote it; fsync()
    // does not need a writable descriptor.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int saved = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        *error = QCoreApplication::translate("TemporaryOutput", "cannot write “%1”: %2").arg(mDestination, reason(saved));
        discard();
        return false;
    }
    ::close(fd);
    // A temporary file is made with mode 0600; the result gets the usual mode for new files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(native.constData(), 0666 & ~mask);
    // rename() replaces an existing file in one step, so the destination holds either the old file
    // or the complete new one.
    if (std::rename(native.constData(), QFile::encodeName(mDestination).constData()) != 0) {
        const int saved = errno;
        *error = QCoreApplication::translate("TemporaryOutput", "cannot write “%1”: %2").arg(mDestination, reason(saved));
        discard();
        return false;
    }
    // The temporary name is gone, so a later discard() has nothing to remove.
    mActive = false;
    return true;
}

void TemporaryOutput::discard()
{
    // Makes repeated calls harmless, such as the destructor's after a failed commit().
    if (!mActive) {
        return;
    }
    const QString path = mFile.fileName();
    mFile.close();
    QFile::remove(path);
    mActive = false;
}
