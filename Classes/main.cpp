#include "Classes/GoopixAppDelegate.h"
#include "Classes/GoopixViewController.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/TerminationSignals.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/WebView.h"

#include <QApplication>
#include <QSessionManager>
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
    // Logging out, a Ctrl+C or a kill quit the ordinary way, so the melt is saved.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [] { QCoreApplication::quit(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate](QSessionManager &) {
                         // The session may go on, so this saves without ending anything.
                         if (delegate.viewController()) {
                             delegate.viewController()->saveTerminationData();
                         }
                     });
    return app.exec();
}
