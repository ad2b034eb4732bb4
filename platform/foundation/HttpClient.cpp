// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/HttpClient.h"

#include "platform/foundation/NetworkPlugin.h"
#include "platform/foundation/PluginLoader.h"

// Hands the request to the network plugin, which PluginLoader finds and loads when needed; without
// it the reply has status 0 and the loader's reason as its error.
HttpResponse HttpClient::send(const HttpRequest &request)
{
    QString error;
    NetworkPlugin *network = PluginLoader::instance<NetworkPlugin>(QString::fromLatin1(NetworkPlugin::kName), &error);
    if (!network) {
        HttpResponse response;
        response.error = error;
        return response;
    }
    return network->send(request);
}
