// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/web/WebPageListener.h"

#include <QUrl>
#include <QWidget>

class WebPage;
class WebViewDelegate;

// A web view over Qt WebEngine whose load start, finish and failure go to a delegate.
// The engine starts with the first load of a shown view (a load asked of a hidden view before
// then waits until it is shown), so a screen that never shows a page pays nothing. The engine
// lives in a plugin, loaded then: a program that never shows a page never loads it.
class WebView : public QWidget, private WebPageListener {
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    void setDelegate(WebViewDelegate *delegate) { mDelegate = delegate; }
    WebViewDelegate *delegate() const { return mDelegate; }

    void loadRequest(const QUrl &url);
    // The address of the latest load: the one requested, or a link followed inside the page.
    QUrl url() const { return mUrl; }
    bool isLoading() const { return mLoading; }
    // The engine's page once the engine has started; null before.
    WebPage *page() const { return mPage; }

    // Chromium needs these set before the application object exists: no GPU, and no sandbox
    // when running as root (it refuses to start otherwise).
    static void prepareApplication();

signals:
    void loadStarted();
    void loadFinished(bool ok);
    // Escape pressed while the page has the keyboard.
    void escapePressed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ensurePage(QString *error);
    void pageLoadStarted(const QUrl &url) override;
    void pageLoadFinished(const QUrl &url, bool ok, const QString &error) override;
    void pageUrlChanged(const QUrl &url) override { mUrl = url; }
    void fail(const QUrl &url, const QString &reason);

    WebViewDelegate *mDelegate = nullptr;
    WebPage *mPage = nullptr;
    QUrl mUrl;
    bool mLoading = false;
    bool mLoadPending = false;
};
