// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NetworkPlugin.h"

#include <QObject>

// libcurl and QtKeychain as a plugin, loaded by the first upload or keyring call.
class NetworkServicesPlugin : public QObject, public NetworkPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID NetworkPlugin_iid)
    Q_INTERFACES(NetworkPlugin)
public:
    HttpResponse send(const HttpRequest &request) override;
    KeyringReply keyring(KeyringCall call, const QString &service, const QString &key, const QString &text,
                         int timeoutMilliseconds) override;
};
