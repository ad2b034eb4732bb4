// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtPlugin>

class QWidget;
class WebPage;
class WebPageListener;

// What the web engine's plugin offers: pages of Qt WebEngine. The engine is a very large
// library; the plugin is loaded when a page is first shown.
class WebEnginePlugin {
public:
    static constexpr const char *kName = "goopix_webengine";

    virtual ~WebEnginePlugin() = default;
    // A page whose widget is a child of parent (which owns it), telling listener of its loads.
    virtual WebPage *createPage(QWidget *parent, WebPageListener *listener) = 0;
};

#define WebEnginePlugin_iid "org.goopix.WebEnginePlugin/1"
Q_DECLARE_INTERFACE(WebEnginePlugin, WebEnginePlugin_iid)
