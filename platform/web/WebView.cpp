// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/WebView.h"

#include "platform/web/WebViewDelegate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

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

void WebView::ensureView()
{
    if (mView) {
        return;
    }
    mView = new QWebEngineView(this);
    mView->setGeometry(rect());
    mView->show();
    // The page takes the keyboard when the view is given the focus.
    setFocusProxy(mView);
    // The page's loading info carries the address of each load, also of a link followed inside
    // the page, before the view's own address has changed to it.
    connect(mView->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            mUrl = info.url();
            mLoading = true;
            emit loadStarted();
            if (mDelegate) {
                mDelegate->webViewDidStartLoad(this);
            }
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus: {
            const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
            mLoading = false;
            emit loadFinished(ok);
            if (!mDelegate) {
                break;
            }
            if (ok) {
                mDelegate->webViewDidFinishLoad(this);
            } else {
                const QString reason = info.errorString().isEmpty() ? QStringLiteral("stopped") : info.errorString();
                mDelegate->webViewDidFailLoadWithError(
                    this, QStringLiteral("The page %1 could not be loaded (%2).").arg(info.url().toDisplayString(), reason));
            }
            break;
        }
        }
    });
    connect(mView, &QWebEngineView::urlChanged, this, [this](const QUrl &url) { mUrl = url; });
}

void WebView::loadRequest(const QUrl &url)
{
    mUrl = url;
    if (!mView && !isVisible()) {
        // Starting the engine costs two helper processes: a page nobody sees yet waits.
        mLoadPending = true;
        return;
    }
    mLoadPending = false;
    ensureView();
    mView->load(url);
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
    if (mView) {
        mView->setGeometry(rect());
    }
}
