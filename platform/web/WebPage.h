// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// A page of the web engine, shown in a widget of its own.
class WebPage {
public:
    virtual ~WebPage() = default;
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual QString title() const = 0;
    virtual void runJavaScript(const QString &script) = 0;
};
