/*
 * Loads three pages one after another in a single WebView, waiting up to 8 seconds for each to
 * finish before asking for the next. Cases B and C make the first request while the view is
 * hidden.
 */
#include "platform/ui/WebView.h"
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>
static void cycle(bool hideFirst)
{
    QWidget top; top.resize(320, 460);
    WebView web(&top); web.setGeometry(0, 0, 320, 400);
    if (hideFirst) web.hide();
    top.show();
    QList<QUrl> ends;
    // A failed load counts as an end too, since the result is only logged.
    QObject::connect(&web, &WebView::loadFinished, [&](bool ok) { ends << web.url(); qWarning() << "finished" << ok << web.url(); });
    web.loadRequest(QUrl("about:blank"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends.size() == 1; }, 8000));
    web.show();
    web.loadRequest(QUrl("data:text/html,<title>x</title>hello"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends.size() == 2; }, 8000));
    web.loadRequest(QUrl("data:text/html,<title>y</title>hello"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends.size() == 3; }, 8000));
}
TEST(WebViewDebug, A) { cycle(false); }
TEST(WebViewDebug, B) { cycle(true); }
TEST(WebViewDebug, C) { cycle(true); }
