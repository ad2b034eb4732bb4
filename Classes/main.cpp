#include "Classes/GoopixAppDelegate.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/WebView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char **argv)
{
    WebView::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Goopix"));
    QApplication::setApplicationName(QStringLiteral("Goopix"));
    QApplication::setApplicationVersion(QStringLiteral(GOOPIX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("goopix"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Melt photos with your fingers."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption documents(QStringLiteral("documents"), QStringLiteral("Keep the melt in DIR."), QStringLiteral("DIR"));
    QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("Read preferences from FILE."), QStringLiteral("FILE"));
    parser.addOption(documents);
    parser.addOption(settings);
    parser.process(app);
    if (parser.isSet(documents)) {
        DocumentsDirectory::setOverride(parser.value(documents));
    }
    if (parser.isSet(settings)) {
        UserDefaults::setFile(parser.value(settings));
    }

    GoopixAppDelegate delegate;
    delegate.applicationDidFinishLaunching(&app);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate, &app] { delegate.applicationWillTerminate(&app); });
    return app.exec();
}
