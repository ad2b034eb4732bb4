// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Words for the refusal in read(). A link needs no case here, since open() has already followed it
// to its target.
QString describe(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return QCoreApplication::translate("RegularFile", "a folder");
    }
    if (S_ISFIFO(mode)) {
        return QCoreApplication::translate("RegularFile", "a named pipe");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QCoreApplication::translate("RegularFile", "a device");
    }
    if (S_ISSOCK(mode)) {
        return QCoreApplication::translate("RegularFile", "a socket");
    }
    return QCoreApplication::translate("RegularFile", "not a regular file");
}

// Closes the descriptor on each way out of read(); copying is deleted because two owners would
// close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor()
    {
        if (mFd >= 0) {
            ::close(mFd);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return mFd; }

private:
    int mFd;
};

} // namespace

std::optional<QByteArray> RegularFile::read(const QString &path, qint64 maxBytes, QString *error, bool *missing)
{
    // Both outputs are optional and written on failure only: after a success `error` and `missing`
    // still hold what the caller put there.
    auto fail = [&](const QString &why, bool notThere = false) -> std::optional<QByteArray> {
        if (error) {
            *error = QStringLiteral("%1: %2").arg(path, why);
        }
        if (missing) {
            *missing = notThere;
        }
        return std::nullopt;
    };
    // Opening a FIFO for reading would wait for a writer; O_NONBLOCK returns at once, and the
    // check below refuses it before anything is read.
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // Kept before the calls below can change errno. ENOENT also covers a link whose target is
        // gone.
        const int code = errno;
        return fail(QString::fromLocal8Bit(std::strerror(code)), code == ENOENT);
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the one read even if the name
    // is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) {
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(
            QCoreApplication::translate("RegularFile", "is %1, not a file to read").arg(describe(info.st_mode)));
    }
    if (info.st_size > maxBytes) {
        return fail(QCoreApplication::translate("RegularFile", "larger than %1 bytes").arg(maxBytes));
    }
    // The file may grow while it is read: at most one byte beyond the limit is taken.
    QByteArray bytes;
    // The spare byte lets the end show without growing: 10 bytes get a buffer of 11, one read
    // fills 10 and the next returns 0.
    bytes.resize(static_cast<qsizetype>(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes) {
                return fail(QCoreApplication::translate("RegularFile", "larger than %1 bytes").arg(maxBytes));
            }
            // Reached when the file outgrew its stated size. With a limit of 10000 and a size of
            // 100 the buffer goes 101, 4298, 10001; filling the last proves the file too large.
            bytes.resize(std::min<qsizetype>(bytes.size() * 2 + 4096, maxBytes + 1));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    if (filled > maxBytes) {
        return fail(QCoreApplication::translate("RegularFile", "larger than %1 bytes").arg(maxBytes));
    }
    bytes.truncate(filled);
    return bytes;
}
