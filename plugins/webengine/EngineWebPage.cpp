// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugins/webengine/EngineWebPage.h"

#include "platform/web/WebPageListener.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

EngineWebPage::EngineWebPage(QWidget *parent, WebPageListener *listener) : QWebEngineView(parent), mListener(listener)
{
    // The page's loading info carries the address of each load, also of a link followed inside
    // the page, before the view's own address has changed to it.
    connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            mListener->pageLoadStarted(info.url());
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            mListener->pageLoadFinished(info.url(), true, QString());
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            mListener->pageLoadFinished(info.url(), false,
                                        info.errorString().isEmpty() ? QStringLiteral("stopped") : info.errorString());
            break;
        }
    });
    connect(this, &QWebEngineView::urlChanged, this, [this](const QUrl &url) { mListener->pageUrlChanged(url); });
}

void EngineWebPage::runJavaScript(const QString &script)
{
    page()->runJavaScript(script);
}
