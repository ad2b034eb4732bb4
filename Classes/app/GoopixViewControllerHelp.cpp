// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's web view: the help page, the return from a page and the load handlers that
// drive the network activity sign.
#include "Classes/app/GoopixViewController.h"

#include "Classes/app/SharingFlow.h"

#include "Classes/view/EAGLView.h"
#include "Classes/engine/Goopix.h"
#include "platform/ui/CrossFade.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/web/WebView.h"

#include <QAction>

namespace {

// An application page of type "html", in the user's language when there is a version for it.
QUrl pageUrl(const QString &name)
{
    return QUrl(QStringLiteral("qrc") + LocalizedStrings::localizedPath(QStringLiteral(":/pages/%1.html").arg(name)));
}

void setNetworkActivity(bool visible) { NetworkActivityIndicator::shared()->setVisible(visible); }

// Only loads from the network show the sign; the application's own pages never do.
bool isNetworkLoad(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

void GoopixViewController::helpButtonPressed()
{
    // On a page the help control is hidden, and F1 does nothing: a second page would bury the
    // first, and Return would abandon what it was for.
    if (!flickrWebView->isHidden()) {
        return;
    }
    helpDisplayed = true;
    webViewActive = true;
    if (melter()) {
        melter()->resetTouches();
    }
    flickrWebView->loadRequest(pageUrl(QStringLiteral("HelpScreen")));
    presentWebView(tr("Help"));
}

bool GoopixViewController::navigationBarShouldPopItem(NavigationBar *)
{
    if (!helpDisplayed) {
        setNetworkActivity(true);
    }
    if (!webViewActive) {
        return true;
    }
    webViewActive = false;
    if (!helpDisplayed) {
        // Back from the authorisation page: the token is asked for in the background.
        mSharing->returnedFromAuthorisation();
    }
    const QPixmap before = CrossFade::snapshot(this);
    saveButton->setText(tr("Save"));
    upBar->setBackItemTitle(QStringLiteral("Goopix"));
    flickrWebView->hide();
    flickrWebView->loadRequest(pageUrl(QStringLiteral("LoadingScreen")));
    helpDisplayed = false;
    glView->setFocus(Qt::OtherFocusReason);
    CrossFade::run(this, QStringLiteral("WebOutTransition"), before, 0.4);
    return true;
}

void GoopixViewController::webViewDidStartLoad(WebView *webView)
{
    if (webViewActive && isNetworkLoad(webView->url())) {
        setNetworkActivity(true);
    }
}

void GoopixViewController::webViewDidFinishLoad(WebView *)
{
    if (webViewActive) {
        setNetworkActivity(false);
    }
}

void GoopixViewController::webViewDidFailLoadWithError(WebView *, const QString &)
{
    // A page that fails shows nothing; the user leaves it with "Return".
    if (webViewActive) {
        setNetworkActivity(false);
    }
}
