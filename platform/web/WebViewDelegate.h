// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

class WebView;

// Told of a web view's loads: start, finish and failure.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView *webView) = 0;
    virtual void webViewDidFinishLoad(WebView *webView) = 0;
    virtual void webViewDidFailLoadWithError(WebView *webView, const QString &error) = 0;
};
