// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestMain.h"
#include "platform/web/WebView.h"

#include <QApplication>

// Runs widget tests after WebView's setup, which precedes the QApplication built in runTests.
int main(int argc, char **argv)
{
    // runTests repeats this call, but too late for prepareApplication.
    prepareTestEnvironment();
    WebView::prepareApplication();
    return runTests<QApplication>(argc, argv);
}
