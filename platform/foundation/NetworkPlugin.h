// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/HttpClient.h"

#include <QString>
#include <QtPlugin>

// What one keyring call gave: whether it finished in time, whether it succeeded (or found no
// entry), what it said when it did not, and the text it read.
struct KeyringReply {
    bool finished = false;
    bool succeeded = false;
    bool notFound = false;
    QString errorString;
    QString text;
};

// What the network plugin offers: HTTP through libcurl and the desktop's keyring through
// QtKeychain, two libraries with many of their own that only sharing needs.
class NetworkPlugin {
public:
    static constexpr const char *kName = "goopix_network";
    enum class KeyringCall { Read, Write, Remove };

    virtual ~NetworkPlugin() = default;
    virtual HttpResponse send(const HttpRequest &request) = 0;
    // Blocks until the keyring answers or the time-out passes; replies come through the calling
    // thread's event loop.
    virtual KeyringReply keyring(KeyringCall call, const QString &service, const QString &key, const QString &text,
                                 int timeoutMilliseconds) = 0;
};

#define NetworkPlugin_iid "org.goopix.NetworkPlugin/1"
Q_DECLARE_INTERFACE(NetworkPlugin, NetworkPlugin_iid)
