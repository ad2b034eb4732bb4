// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/web/WebPage.h"

#include <QWebEngineView>

class WebPageListener;

// A page of Qt WebEngine that reports each load, with its address, to a listener.
class EngineWebPage : public QWebEngineView, public WebPage {
    Q_OBJECT
public:
    EngineWebPage(QWidget *parent, WebPageListener *listener);

    QWidget *widget() override { return this; }
    void load(const QUrl &url) override { QWebEngineView::load(url); }
    QString title() const override { return QWebEngineView::title(); }
    void runJavaScript(const QString &script) override;

private:
    WebPageListener *mListener;
};
