// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QEventLoop;

// The address a browser is sent back to after the user signs in: a listener on 127.0.0.1 on a
// port the system picks, taking one redirect that carries the wanted query fields. It answers
// that one with a short page and closes; other requests (a browser's favicon) get 404.
//
// It lives on the thread that made it, and waitForRedirect runs that thread's event loop.
// Requests are read with a bound on their size; each answer closes its connection.
class LoopbackRedirect {
public:
    using Fields = std::map<QString, QString>;

    LoopbackRedirect();
    ~LoopbackRedirect();

    LoopbackRedirect(const LoopbackRedirect &) = delete;
    LoopbackRedirect &operator=(const LoopbackRedirect &) = delete;

    // Starts listening; false when no port could be had.
    bool listen();
    // http://127.0.0.1:PORT/callback, once listening.
    QUrl callbackUrl() const;
    // The query of the first request to the callback path that has every one of the wanted
    // fields, or none when the time is up or `cancelled` says so (asked every tenth of a second).
    // Listening ends either way.
    std::optional<Fields> waitForRedirect(const QStringList &wanted, int timeoutMs,
                                          const std::function<bool()> &cancelled = {});

private:
    void close();

    // Made first: on a thread that Qt did not start, the loop gives the thread its event
    // dispatcher, which the socket notifiers need.
    std::unique_ptr<QEventLoop> mLoop;
    // The listening socket (plain POSIX, so that no network library is loaded at start) and its port.
    int mSocket = -1;
    int mPort = 0;
};
