// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/web/WebEnginePlugin.h"

#include <QObject>

// Qt WebEngine, with everything it loads, as a plugin: loaded when a page is first shown.
class WebEngineViewPlugin : public QObject, public WebEnginePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebEnginePlugin_iid)
    Q_INTERFACES(WebEnginePlugin)
public:
    WebPage *createPage(QWidget *parent, WebPageListener *listener) override;
};
