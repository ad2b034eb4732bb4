// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NetworkPlugin.h"

// CredentialStore's keyring calls on QtKeychain. Only the network plugin calls it, so that the
// program's start does not load QtKeychain and what it needs.
class KeychainJobs {
public:
    static KeyringReply run(NetworkPlugin::KeyringCall call, const QString &service, const QString &key,
                            const QString &text, int timeoutMilliseconds);
};
