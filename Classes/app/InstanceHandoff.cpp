// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/InstanceHandoff.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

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

} // namespace

InstanceHandoff::InstanceHandoff(const QString &documentsDirectory, QObject *parent) : QObject(parent)
{
    const QByteArray key = QDir(documentsDirectory).absolutePath().toUtf8();
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    mName = QDir(folder).filePath(QStringLiteral("goopix-%1-%2").arg(getuid()).arg(digest));
}

InstanceHandoff::~InstanceHandoff() = default;

InstanceHandoff::Handoff InstanceHandoff::handToRunning(const QStringList &files, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(mName);
    if (!socket.waitForConnected(timeoutMs)) {
        return Handoff::NoneRunning;
    }
    socket.write(message(files.mid(0, kMaxFiles)));
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return Handoff::NoAnswer;
    }
    // The running one answers once it has the files.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            return Handoff::NoAnswer;
        }
    }
    return socket.readLine().trimmed() == "ok" ? Handoff::Taken : Handoff::NoAnswer;
}

bool InstanceHandoff::listen()
{
    mServer = new QLocalServer(this);
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer->listen(mName)) {
        // Left by an instance that was killed: nobody answered handToRunning, so it is stale.
        QLocalServer::removeServer(mName);
        if (!mServer->listen(mName)) {
            return false;
        }
    }
    connect(mServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *client = mServer->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->property("done").toBool()) {
                    return;
                }
                const QByteArray bytes = client->peek(kMaxMessage + 1);
                if (bytes.size() > kMaxMessage) {
                    client->disconnectFromServer();
                    return;
                }
                if (!bytes.endsWith("\n\n") && bytes != "\n") {
                    return; // not all there yet
                }
                client->setProperty("done", true);
                client->readAll();
                QStringList files;
                for (const QByteArray &line : bytes.split('\n')) {
                    const QString path = QString::fromUtf8(line);
                    if (!path.isEmpty() && QDir::isAbsolutePath(path) && files.size() < kMaxFiles) {
                        files << path;
                    }
                }
                client->write("ok\n");
                client->flush();
                emit filesReceived(files);
            });
        }
    });
    return true;
}
