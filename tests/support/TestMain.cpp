#include <QApplication>
#include <gtest/gtest.h>

// Every test program gets a QApplication, so widget, image and timer code runs for real.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("GoopixTests");
    QCoreApplication::setApplicationName("goopix-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
