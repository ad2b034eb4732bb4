// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

// One Goopix per melt: a second `goopix FILE` on the same Documents directory hands its files
// to the one running (which opens them and comes to the front) and ends, so two windows never
// overwrite each other's melt-state files. The socket (a Unix stream socket) lives in the user's
// runtime folder, is the user's alone, and a peer of another user is refused.
class InstanceHandoff : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 64;
    static constexpr qint64 kMaxMessage = 64 * 1024;
    // Peers served at a time, how long each may take to say all, and the pause after the process
    // ran out of descriptors.
    static constexpr int kMaxClients = 16;
    static constexpr int kClientTimeoutMs = 2000;
    static constexpr int kRetryAcceptMs = 200;

    explicit InstanceHandoff(const QString &documentsDirectory, QObject *parent = nullptr);
    ~InstanceHandoff() override;
    InstanceHandoff(const InstanceHandoff &) = delete;
    InstanceHandoff &operator=(const InstanceHandoff &) = delete;

    enum class Handoff { Taken, NoneRunning, NoAnswer };
    // Taken when a running Goopix took the files (an empty list just brings it to the front);
    // NoAnswer when one is there but did not answer in time (its socket is then left alone).
    Handoff handToRunning(const QStringList &files, int timeoutMs = 3000) const;
    // Listens for later instances, replacing a socket left by one that was killed; false when
    // the socket cannot be made (something else stands at its path, say): the caller must then
    // not run beside another instance on the same melt.
    bool listen();

    QString serverName() const { return mName; }

signals:
    void filesReceived(const QStringList &files);

private:
    struct Client;
    void acceptClients();
    void readClient(Client *client);
    void dropClient(Client *client);

    QString mName;
    int mListener = -1;
    QSocketNotifier *mAccepting = nullptr;
    QList<Client *> mClients;
};
