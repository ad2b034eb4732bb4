// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/InstanceHandoff.h"

#include "platform/foundation/RawFileName.h"
#include "platform/foundation/Sha256.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <optional>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Each file as its length (four bytes, big-endian) and its name's own bytes, then a length of
// zero: a name may hold any byte, a newline too, and need not be UTF-8.
QByteArray message(const QStringList &files)
{
    QByteArray bytes;
    auto length = [&bytes](quint32 n) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += char((n >> shift) & 0xff);
        }
    };
    for (const QString &file : files) {
        const QByteArray name = QFile::encodeName(QFileInfo(file).absoluteFilePath());
        length(quint32(name.size()));
        bytes += name;
    }
    length(0);
    return bytes;
}

// The names of a whole message; none while it is still incomplete (`complete` false), or when it
// is malformed (`complete` true, none).
std::optional<QStringList> filesIn(const QByteArray &bytes, bool *complete)
{
    QStringList files;
    qsizetype at = 0;
    for (;;) {
        if (bytes.size() - at < 4) {
            *complete = false;
            return std::nullopt;
        }
        const quint32 n = (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
                          | (quint32(quint8(bytes[at + 2])) << 8) | quint8(bytes[at + 3]);
        at += 4;
        if (n == 0) {
            *complete = true;
            if (at != bytes.size()) {
                return std::nullopt; // more after the end
            }
            return files;
        }
        if (n > quint32(InstanceHandoff::kMaxMessage)) {
            *complete = true;
            return std::nullopt;
        }
        if (bytes.size() - at < qsizetype(n)) {
            *complete = false;
            return std::nullopt;
        }
        const QByteArray name = bytes.mid(at, n);
        at += n;
        // Names that are not UTF-8 are reached through a link with the same bytes.
        const QString path = name.contains('\0') ? QString() : RawFileName::reachable(name);
        if (!path.isEmpty() && QDir::isAbsolutePath(path) && files.size() < InstanceHandoff::kMaxFiles) {
            files << path;
        }
    }
}

// False when the encoded path does not fit in sun_path with its closing zero byte, which the
// memset has already supplied.
bool socketAddress(const QString &name, sockaddr_un *address)
{
    const QByteArray path = QFile::encodeName(name);
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof(address->sun_path))) {
        return false;
    }
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits until fd is ready for events, at most until the timer has run timeoutMs.
bool waitFor(int fd, short events, const QElapsedTimer &timer, int timeoutMs)
{
    for (;;) {
        // Worked out anew on each round, so a poll interrupted by a signal does not extend the
        // deadline.
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0) {
            return false;
        }
        pollfd ready{fd, events, 0};
        const int got = ::poll(&ready, 1, int(left));
        // Errors and hang-ups also count as ready; the caller's send or recv then meets them.
        if (got > 0) {
            return true;
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
    }
}

} // namespace

struct InstanceHandoff::Client {
    int fd = -1;
    QSocketNotifier *notifier = nullptr;
    QTimer *deadline = nullptr;
    QByteArray bytes;
};

InstanceHandoff::InstanceHandoff(const QString &documentsDirectory, QObject *parent) : QObject(parent)
{
    const QByteArray key = QDir(documentsDirectory).absolutePath().toUtf8();
    const QString digest = QString::fromLatin1(Sha256::hash(key).toHex().left(16));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    mName = QDir(folder).filePath(QStringLiteral("goopix-%1-%2").arg(getuid()).arg(digest));
}

InstanceHandoff::~InstanceHandoff()
{
    // dropClient takes the client off the list, which is what ends this loop.
    while (!mClients.isEmpty()) {
        dropClient(mClients.first());
    }
    // Only an instance that listens removes the socket file; one that merely handed its files over
    // leaves the running one's in place.
    if (mListener >= 0) {
        delete mAccepting;
        ::close(mListener);
        ::unlink(QFile::encodeName(mName).constData());
    }
}

InstanceHandoff::Handoff InstanceHandoff::handToRunning(const QStringList &files, int timeoutMs) const
{
    sockaddr_un address{};
    if (!socketAddress(mName, &address)) {
        return Handoff::NoneRunning;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return Handoff::NoneRunning;
    }
    auto closing = qScopeGuard([fd] { ::close(fd); });
    QElapsedTimer timer;
    timer.start();
    // Nobody listening is nobody running. A listener whose queue is full refuses for now
    // (EAGAIN): that is tried again, but never past the time limit.
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0) {
            break;
        }
        if (errno == EINPROGRESS) {
            int failure = 0;
            socklen_t size = sizeof(failure);
            if (!waitFor(fd, POLLOUT, timer, timeoutMs)) {
                return Handoff::NoAnswer;
            }
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0) {
                return Handoff::NoAnswer;
            }
            break;
        }
        if (errno != EAGAIN && errno != EINTR) {
            return Handoff::NoneRunning;
        }
        if (timer.elapsed() >= timeoutMs) {
            return Handoff::NoAnswer;
        }
        ::usleep(10000);
    }
    const QByteArray bytes = message(files.mid(0, kMaxFiles));
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!waitFor(fd, POLLOUT, timer, timeoutMs)) {
            return Handoff::NoAnswer;
        }
        const ssize_t wrote = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
            return Handoff::NoAnswer;
        }
        sent += qMax<ssize_t>(wrote, 0);
    }
    // The running one answers once it has the files.
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!waitFor(fd, POLLIN, timer, timeoutMs)) {
            return Handoff::NoAnswer;
        }
        char chunk[64];
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            return Handoff::NoAnswer;
        }
        answer.append(chunk, qMax<ssize_t>(got, 0));
    }
    return answer.left(answer.indexOf('\n')).trimmed() == "ok" ? Handoff::Taken : Handoff::NoAnswer;
}

bool InstanceHandoff::listen()
{
    sockaddr_un address{};
    if (mListener >= 0 || !socketAddress(mName, &address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    // The socket is made the user's alone from the start, not after.
    const mode_t mask = ::umask(0177);
    int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    struct stat existing {};
    if (bound != 0 && errno == EADDRINUSE && ::lstat(address.sun_path, &existing) == 0 && S_ISSOCK(existing.st_mode)) {
        // Left by an instance that was killed: nobody answered handToRunning, so it is stale.
        // Anything else in its place (a folder, a file) is not ours to remove.
        ::unlink(address.sun_path);
        bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    }
    ::umask(mask);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    mListener = fd;
    mAccepting = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(mAccepting, &QSocketNotifier::activated, this, &InstanceHandoff::acceptClients);
    return true;
}

void InstanceHandoff::acceptClients()
{
    for (;;) {
        const int fd = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting one stays queued: listening again at once would spin. A moment later.
                mAccepting->setEnabled(false);
                QTimer::singleShot(kRetryAcceptMs, this, [this] { mAccepting->setEnabled(true); });
            }
            return; // none left waiting (EAGAIN), or a failed one that is simply not served
        }
        ucred peer{};
        socklen_t length = sizeof(peer);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
            ::close(fd);
            continue;
        }
        // Only so many at a time: the one that has waited longest makes room (an idle peer holds
        // nothing for long), and each has a little while to say all it has to say.
        if (mClients.size() >= kMaxClients) {
            dropClient(mClients.first());
        }
        auto *client = new Client;
        client->fd = fd;
        client->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        client->deadline = new QTimer(this);
        client->deadline->setSingleShot(true);
        connect(client->notifier, &QSocketNotifier::activated, this, [this, client] { readClient(client); });
        connect(client->deadline, &QTimer::timeout, this, [this, client] { dropClient(client); });
        client->deadline->start(kClientTimeoutMs);
        mClients.append(client);
    }
}

void InstanceHandoff::readClient(Client *client)
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(client->fd, chunk, sizeof(chunk), 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            dropClient(client); // gone before saying all
            return;
        }
        if (got < 0) {
            break;
        }
        client->bytes.append(chunk, got);
        if (client->bytes.size() > kMaxMessage) {
            dropClient(client);
            return;
        }
    }
    bool complete = false;
    const std::optional<QStringList> files = filesIn(client->bytes, &complete);
    if (!complete) {
        return; // not all there yet
    }
    if (files) {
        ::send(client->fd, "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    dropClient(client);
    if (files) {
        emit filesReceived(*files);
    }
}

void InstanceHandoff::dropClient(Client *client)
{
    mClients.removeOne(client);
    // Called from the notifier's or the timer's own signal: they go once that is over.
    client->notifier->setEnabled(false);
    client->notifier->deleteLater();
    client->deadline->stop();
    client->deadline->deleteLater();
    ::close(client->fd);
    delete client;
}
