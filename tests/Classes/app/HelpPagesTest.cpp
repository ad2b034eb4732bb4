// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"
#include "EventLoopWait.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebView.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

namespace {

// A web server on loopback that takes connections and never answers while it holds them, so
// that a page load stays under way for as long as a test needs.
class SilentServer {
public:
    SilentServer()
    {
        mServer.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                mSockets.append(socket);
            }
        });
    }
    QUrl url(const QString &path = QStringLiteral("/slow")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(mServer.serverPort()).arg(path));
    }
    int connections() const { return static_cast<int>(mSockets.size()); }

private:
    QTcpServer mServer;
    QList<QTcpSocket *> mSockets;
};

class HelpPagesTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        NetworkActivityIndicator::shared()->setVisible(false);
        launch();
        web = controller->findChild<WebView *>(QStringLiteral("flickrWebView"));
        bar = controller->findChild<NavigationBar *>(QStringLiteral("upBar"));
        ASSERT_TRUE(web && bar);
        QObject::connect(web, &WebView::loadFinished, web, [this](bool) { ends.append(web->url()); });
        // Start-up puts the loading page in, but no web engine starts before a page is shown.
        EXPECT_EQ(web->url(), QUrl(QStringLiteral("qrc:/pages/LoadingScreen.html")));
        EXPECT_EQ(web->page(), nullptr);
        seen = ends.size();
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        NetworkActivityIndicator::shared()->setVisible(false);
    }

    // Waits until a load of the page with this path has ended since the last wait, the view is
    // idle and the page's document is in place (its title arrives a little after the load).
    bool waitForLoad(const QString &path, int milliseconds = 20000)
    {
        const bool ended = spinUntil(
            [&] {
                for (qsizetype k = seen; k < ends.size(); ++k) {
                    if (ends[k].path() == path && !web->isLoading() && !web->page()->title().isEmpty()) {
                        seen = k + 1;
                        return true;
                    }
                }
                return false;
            },
            milliseconds);
        if (!ended) {
            qWarning() << "loads that ended:" << ends << "seen" << seen << "now" << web->url() << web->isLoading()
                       << web->page()->title();
        }
        return ended;
    }
    // Follows a link from inside the shown page, as a click on it would.
    void followLink(const QUrl &url)
    {
        web->page()->runJavaScript(QStringLiteral("window.location.href = '%1';").arg(url.toString()));
    }
    bool signVisible() const { return NetworkActivityIndicator::shared()->isVisible(); }

    WebView *web = nullptr;
    NavigationBar *bar = nullptr;
    QList<QUrl> ends; // the address of every load that ended, in order
    qsizetype seen = 0;
};

} // namespace

TEST_F(HelpPagesTest, HelpComesInWithReturnAndGoesAway)
{
    EXPECT_TRUE(web->isHidden());
    controller->helpButtonPressed();
    EXPECT_TRUE(controller->isHelpDisplayed());
    EXPECT_TRUE(controller->isWebViewActive());
    EXPECT_TRUE(web->isVisible());
    EXPECT_EQ(bar->title(), "Help");
    EXPECT_EQ(bar->backButton()->text(), "Return");
    EXPECT_EQ(bar->depth(), 2);

    ASSERT_TRUE(waitForLoad(QStringLiteral("/pages/HelpScreen.html")));
    EXPECT_EQ(web->url().scheme(), "qrc");
    EXPECT_EQ(web->page()->title(), "Goopix Help");
    EXPECT_FALSE(signVisible()); // the application's own page

    bar->pressBack();
    EXPECT_FALSE(controller->isHelpDisplayed());
    EXPECT_FALSE(controller->isWebViewActive());
    EXPECT_TRUE(web->isHidden());
    EXPECT_EQ(bar->depth(), 1);
    EXPECT_EQ(bar->title(), "Goopix");
    EXPECT_FALSE(bar->backButton()->isVisible());
    ASSERT_TRUE(waitForLoad(QStringLiteral("/pages/LoadingScreen.html")));
    EXPECT_TRUE(visibleAlerts().isEmpty());
}

TEST_F(HelpPagesTest, HelpPageInTheUsersLanguage)
{
    const QByteArray old = qgetenv("GOOPIX_LANGUAGE");
    qputenv("GOOPIX_LANGUAGE", "de_AT");
    LocalizedStrings::reload();
    controller->helpButtonPressed();
    const bool loaded = waitForLoad(QStringLiteral("/pages/HelpScreen_de.html"));
    if (old.isEmpty()) {
        qunsetenv("GOOPIX_LANGUAGE");
    } else {
        qputenv("GOOPIX_LANGUAGE", old);
    }
    LocalizedStrings::reload();
    EXPECT_TRUE(loaded) << web->url().toString().toStdString();
}

TEST_F(HelpPagesTest, NetworkLinksFromTheHelpPageShowTheSignUntilTheyEnd)
{
    // The stand-in for a site answers nothing on this port after the first reply: a closed
    // port fails at once, and a plain answer finishes at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    struct Case {
        const char *name;
        QUrl url;
    };
    const std::vector<Case> cases = {
        {"http, nobody listening", QUrl(QStringLiteral("http://127.0.0.1:%1/nothing").arg(closedPort))},
        {"https, nobody listening", QUrl(QStringLiteral("https://127.0.0.1:%1/nothing").arg(closedPort))},
    };
    controller->helpButtonPressed();
    ASSERT_TRUE(waitForLoad(QStringLiteral("/pages/HelpScreen.html")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy sign(NetworkActivityIndicator::shared(), &NetworkActivityIndicator::visibleChanged);
        followLink(c.url);
        ASSERT_TRUE(spinUntil([&] { return !ends.isEmpty() && ends.last().path() == c.url.path(); }, 20000));
        seen = ends.size();
        QCoreApplication::processEvents();
        ASSERT_EQ(sign.count(), 2);
        EXPECT_TRUE(sign.at(0).at(0).toBool());
        EXPECT_FALSE(sign.at(1).at(0).toBool());
        EXPECT_FALSE(signVisible());
        // Back to the help page: an application page leaves the sign alone.
        sign.clear();
        followLink(QUrl(QStringLiteral("qrc:/pages/HelpScreen.html")));
        ASSERT_TRUE(waitForLoad(QStringLiteral("/pages/HelpScreen.html")));
        EXPECT_EQ(sign.count(), 0);
    }
}

TEST_F(HelpPagesTest, ALoadEndingAfterTheReturnLeavesTheSignAlone)
{
    SilentServer server;
    controller->helpButtonPressed();
    ASSERT_TRUE(waitForLoad(QStringLiteral("/pages/HelpScreen.html")));
    followLink(server.url());
    ASSERT_TRUE(spinUntil([&] { return signVisible(); }, 20000));
    EXPECT_TRUE(web->isLoading());

    // The return replaces the hanging load with the loading page; neither the abandoned load
    // nor the new one may touch the sign now.
    QSignalSpy sign(NetworkActivityIndicator::shared(), &NetworkActivityIndicator::visibleChanged);
    bar->pressBack();
    ASSERT_TRUE(waitForLoad(QStringLiteral("/pages/LoadingScreen.html")));
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(sign.count(), 0);
    EXPECT_TRUE(signVisible());
}

TEST_F(HelpPagesTest, LoadHandlersActOnlyWhileAPageIsPresented)
{
    // The delegate calls as the web view makes them, for the states the pages pass through.
    web->loadRequest(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    controller->webViewDidStartLoad(web);
    EXPECT_FALSE(signVisible()); // no page presented

    NetworkActivityIndicator::shared()->setVisible(true);
    controller->webViewDidFinishLoad(web);
    controller->webViewDidFailLoadWithError(web, QStringLiteral("failed"));
    EXPECT_TRUE(signVisible());
    NetworkActivityIndicator::shared()->setVisible(false);

    controller->helpButtonPressed();
    struct Case {
        const char *url;
        bool shows;
    };
    for (const Case &c : {Case{"http://example.org/a", true}, Case{"HTTPS://example.org/b", true},
                          Case{"qrc:/pages/HelpScreen.html", false},
                          Case{"file:///tmp/page.html?next=http://example.org/", false}}) {
        SCOPED_TRACE(c.url);
        web->loadRequest(QUrl(QString::fromLatin1(c.url)));
        controller->webViewDidStartLoad(web);
        EXPECT_EQ(signVisible(), c.shows);
        controller->webViewDidFailLoadWithError(web, QStringLiteral("failed"));
        EXPECT_FALSE(signVisible());
    }
}
