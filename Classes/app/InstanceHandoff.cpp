// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/InstanceHandoff.h"

#include "platform/foundation/Sha256.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// "file\nfile\n\n": absolute paths, one a line, an empty line at the end.
QByteArray message(const QStringList &files)
{
    QByteArray bytes;
    for (const QString &file : files) {
        bytes += QFileInfo(file).absoluteFilePath().toUtf8() + '\n';
    }
    return bytes + '\n';
}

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
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0) {
            return false;
        }
        pollfd ready{fd, events, 0};
        const int got = ::poll(&ready, 1, int(left));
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
    while (!mClients.isEmpty()) {
        dropClient(mClients.first());
    }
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
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Handoff::NoneRunning;
    }
    auto closing = qScopeGuard([fd] { ::close(fd); });
    // A Unix socket connects at once or not at all: nobody listening is nobody running.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        return Handoff::NoneRunning;
    }
    QElapsedTimer timer;
    timer.start();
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
    if (bound != 0 && errno == EADDRINUSE) {
        // Left by an instance that was killed: nobody answered handToRunning, so it is stale.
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
            return; // none left waiting (EAGAIN), or a failed one that is simply not served
        }
        ucred peer{};
        socklen_t length = sizeof(peer);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
            ::close(fd);
            continue;
        }
        auto *client = new Client;
        client->fd = fd;
        client->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(client->notifier, &QSocketNotifier::activated, this, [this, client] { readClient(client); });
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
    const QByteArray &bytes = client->bytes;
    if (!bytes.endsWith("\n\n") && bytes != "\n") {
        return; // not all there yet
    }
    QStringList files;
    for (const QByteArray &line : bytes.split('\n')) {
        const QString path = QString::fromUtf8(line);
        if (!path.isEmpty() && QDir::isAbsolutePath(path) && files.size() < kMaxFiles) {
            files << path;
        }
    }
    ::send(client->fd, "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT);
    dropClient(client);
    emit filesReceived(files);
}

void InstanceHandoff::dropClient(Client *client)
{
    mClients.removeOne(client);
    // Called from the notifier's own signal: it goes once that is over.
    client->notifier->setEnabled(false);
    client->notifier->deleteLater();
    ::close(client->fd);
    delete client;
}
