// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// What a page of the web engine tells the view that shows it.
class WebPageListener {
public:
    virtual ~WebPageListener() = default;
    virtual void pageLoadStarted(const QUrl &url) = 0;
    // ok is false for a load that failed or was stopped; error then says why.
    virtual void pageLoadFinished(const QUrl &url, bool ok, const QString &error) = 0;
    // A link followed inside the page, or a redirect.
    virtual void pageUrlChanged(const QUrl &url) = 0;
};
