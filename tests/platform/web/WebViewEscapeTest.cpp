// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/WebPage.h"
#include "platform/web/WebView.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Escape inside a page means "go back", even though the page would keep the key for itself.
TEST(WebViewEscapeTest, EscapeInsideThePageIsReported)
{
    WebView view;
    view.resize(320, 416);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy finished(&view, &WebView::loadFinished);
    view.loadRequest(QUrl(QStringLiteral("data:text/html,<p>a page</p>")));
    ASSERT_TRUE(finished.wait(20000));

    QSignalSpy escape(&view, &WebView::escapePressed);
    QWidget *inside = view.page()->widget()->focusProxy() ? view.page()->widget()->focusProxy() : view.page()->widget();
    QTest::keyClick(inside, Qt::Key_A);
    EXPECT_EQ(escape.count(), 0);
    QTest::keyClick(inside, Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 1);

    QWidget outside;
    QTest::keyClick(&outside, Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 1) << "only keys inside the page";
}

// A page asked of a hidden view that has no engine yet waits: the engine starts when it shows.
TEST(WebViewEscapeTest, AHiddenViewStartsNoEngineUntilItIsShown)
{
    QWidget screen;
    screen.resize(320, 416);
    auto *view = new WebView(&screen);
    view->hide();
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QSignalSpy finished(view, &WebView::loadFinished);
    const QUrl page(QStringLiteral("data:text/html,<p>waiting</p>"));
    view->loadRequest(page);
    EXPECT_EQ(view->url(), page);
    EXPECT_EQ(view->page(), nullptr);
    EXPECT_FALSE(finished.wait(300));

    view->show();
    ASSERT_NE(view->page(), nullptr);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.first().first().toBool());
    // Once the engine runs, a hidden view loads at once.
    view->hide();
    view->loadRequest(QUrl(QStringLiteral("data:text/html,<p>next</p>")));
    EXPECT_TRUE(finished.wait(20000));
}
