// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/WebView.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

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
    QWidget *inside = view.engineView()->focusProxy() ? view.engineView()->focusProxy() : view.engineView();
    QTest::keyClick(inside, Qt::Key_A);
    EXPECT_EQ(escape.count(), 0);
    QTest::keyClick(inside, Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 1);

    QWidget outside;
    QTest::keyClick(&outside, Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 1) << "only keys inside the page";
}
