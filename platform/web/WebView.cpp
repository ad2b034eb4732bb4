// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/WebView.h"

#include "platform/foundation/PluginLoader.h"
#include "platform/web/WebEnginePlugin.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebViewDelegate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QResizeEvent>

#include <unistd.h>

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // A page would keep Escape for itself; here it means "go back" (the bar's "Return").
    qApp->installEventFilter(this);
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && isAncestorOf(widget)) {
            emit escapePressed();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

WebView::~WebView() = default;

void WebView::prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Pages are drawn in software: the window then needs no OpenGL of its own, which Xvfb,
    // remote desktops and the offscreen platform do not always give.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu")) {
        flags += " --disable-gpu";
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

bool WebView::ensurePage(QString *error)
{
    if (mPage) {
        return true;
    }
    auto *engine = PluginLoader::instance<WebEnginePlugin>(QString::fromLatin1(WebEnginePlugin::kName), error);
    if (!engine) {
        return false;
    }
    mPage = engine->createPage(this, this);
    QWidget *widget = mPage->widget();
    widget->setGeometry(rect());
    widget->show();
    // The page takes the keyboard when the view is given the focus.
    setFocusProxy(widget);
    return true;
}

void WebView::pageLoadStarted(const QUrl &url)
{
    mUrl = url;
    mLoading = true;
    emit loadStarted();
    if (mDelegate) {
        mDelegate->webViewDidStartLoad(this);
    }
}

void WebView::pageLoadFinished(const QUrl &url, bool ok, const QString &error)
{
    mLoading = false;
    emit loadFinished(ok);
    if (!mDelegate) {
        return;
    }
    if (ok) {
        mDelegate->webViewDidFinishLoad(this);
    } else {
        fail(url, error);
    }
}

void WebView::fail(const QUrl &url, const QString &reason)
{
    if (mDelegate) {
        mDelegate->webViewDidFailLoadWithError(
            this, QCoreApplication::translate("WebView", "The page %1 could not be loaded (%2).")
                      .arg(url.toDisplayString(), reason));
    }
}

void WebView::loadRequest(const QUrl &url)
{
    mUrl = url;
    if (!mPage && !isVisible()) {
        // Starting the engine costs two helper processes: a page nobody sees yet waits.
        mLoadPending = true;
        return;
    }
    mLoadPending = false;
    QString error;
    if (!ensurePage(&error)) {
        // Reported after the caller's own work, as a page that fails to load would be.
        QMetaObject::invokeMethod(this, [this, url, error] {
            emit loadFinished(false);
            fail(url, error);
        }, Qt::QueuedConnection);
        return;
    }
    mPage->load(url);
}

void WebView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (mLoadPending) {
        loadRequest(mUrl);
    }
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (mPage) {
        mPage->widget()->setGeometry(rect());
    }
}
