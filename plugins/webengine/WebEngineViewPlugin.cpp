// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugins/webengine/WebEngineViewPlugin.h"

#include "plugins/webengine/EngineWebPage.h"

// Builds an engine page that the parent widget owns and the listener hears from.
WebPage *WebEngineViewPlugin::createPage(QWidget *parent, WebPageListener *listener)
{
    return new EngineWebPage(parent, listener);
}
