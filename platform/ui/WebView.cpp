/*
 * Shows web pages in a QWebEngineView child, which the first loadRequest() creates and later ones
 * reuse. The child's signals update the loading flag and the address, and load events go out as
 * this widget's own signals before the delegate, if set, is told. prepareApplication() has to run
 * before the application object is made, as Qt requires for sharing OpenGL contexts.
 */
#include "platform/ui/WebView.h"

#include "platform/ui/WebViewDelegate.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QWebEngineView>

#include <unistd.h>

WebView::WebView(QWidget *parent) : QWidget(parent) {}

WebView::~WebView() = default;

void WebView::prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Flags already in the environment are kept, and this one is added only once.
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
    connect(mView, &QWebEngineView::loadStarted, this, [this] {
        mLoading = true;
        emit loadStarted();
        if (mDelegate) {
            mDelegate->webViewDidStartLoad(this);
        }
    });
    connect(mView, &QWebEngineView::loadFinished, this, [this](bool ok) {
        mLoading = false;
        emit loadFinished(ok);
        if (!mDelegate) {
            return;
        }
        if (ok) {
            mDelegate->webViewDidFinishLoad(this);
        } else {
            mDelegate->webViewDidFailLoadWithError(this, QStringLiteral("The page %1 could not be loaded.").arg(mUrl.toDisplayString()));
        }
    });
    connect(mView, &QWebEngineView::urlChanged, this, [this](const QUrl &url) { mUrl = url; });
}

void WebView::loadRequest(const QUrl &url)
{
    ensureView();
    // Set before the load starts, so a failure message can name the requested page.
    mUrl = url;
    mView->load(url);
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (mView) {
        mView->setGeometry(rect());
    }
}
