#include "platform/ui/WebView.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
void setDefault(const char *name, const char *value)
{
    if (qEnvironmentVariableIsEmpty(name)) {
        qputenv(name, value);
    }
}
} // namespace

// Every test program gets a QApplication on the offscreen platform, so widget, image, timer and
// GL code runs for real without a display.
int main(int argc, char **argv)
{
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("GOOPIX_SOURCE_DIR", GOOPIX_TEST_SOURCE_DIR);
    setDefault("GOOPIX_BINARY_DIR", GOOPIX_TEST_BINARY_DIR);
    setDefault("EGL_PLATFORM", "surfaceless");
    if (qEnvironmentVariableIsEmpty("GOOPIX_TEST_KEYRING")) {
        // Outside the keyring wrapper no test may reach the developer's own keyring.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    WebView::prepareApplication();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("GoopixTests");
    QCoreApplication::setApplicationName("goopix-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
