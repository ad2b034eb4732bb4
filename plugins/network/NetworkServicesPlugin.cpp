// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugins/network/NetworkServicesPlugin.h"

#include "platform/foundation/CurlHttp.h"
#include "platform/foundation/KeychainJobs.h"

// Forwards HTTP requests to CurlHttp and keyring calls to KeychainJobs, handing arguments and
// replies through unchanged and keeping no state of its own between calls.
HttpResponse NetworkServicesPlugin::send(const HttpRequest &request)
{
    return CurlHttp::send(request);
}

KeyringReply NetworkServicesPlugin::keyring(KeyringCall call, const QString &service, const QString &key,
                                            const QString &text, int timeoutMilliseconds)
{
    return KeychainJobs::run(call, service, key, text, timeoutMilliseconds);
}
