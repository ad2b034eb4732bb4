// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/InstanceHandoff.h"
#include "Classes/script/InputScript.h"
#include "Classes/script/ScriptPlayer.h"
#include "Classes/script/ScriptRecorder.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/QtRunLoop.h"
#include "platform/input/Accelerometer.h"
#include "platform/input/DeviceOrientation.h"
#include "platform/foundation/ConsoleFilter.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/TerminationSignals.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AppTranslations.h"
#include "platform/ui/ApplicationStyle.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/web/WebView.h"

#include <QApplication>
#include <QMainWindow>
#include <QSessionManager>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QUrl>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Scripted runs print the mail link instead of opening a mail program.
class MailLinkPrinter : public QObject {
    Q_OBJECT
public slots:
    void print(const QUrl &url)
    {
        std::printf("mail link: %s\n", url.toEncoded().constData());
        std::fflush(stdout);
    }
};

bool hasOption(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0 || std::strncmp(argv[i], name, std::strlen(name)) == 0) {
            return true;
        }
    }
    return false;
}
} // namespace

int main(int argc, char **argv)
{
    // A script can play, and the version and help can be asked for, without a display.
    const bool noWindowNeeded = hasOption(argc, argv, "--play") || hasOption(argc, argv, "--version") ||
                                hasOption(argc, argv, "--help") || hasOption(argc, argv, "-v") ||
                                hasOption(argc, argv, "-h");
    if (noWindowNeeded && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The libraries' start-up chatter stays off the terminal unless asked for.
    const bool verbose = hasOption(argc, argv, "--verbose");
    ConsoleFilter::install(verbose);
    if (!verbose) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--log-level")) {
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + ' ' + ConsoleFilter::webEngineLogFlags(false)).trimmed());
        }
    }
    WebView::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Goopix"));
    QApplication::setApplicationName(QStringLiteral("Goopix"));
    QApplication::setApplicationVersion(QStringLiteral(GOOPIX_VERSION));
    // Wayland matches the window to its menu entry and icon by this.
    QApplication::setDesktopFileName(QStringLiteral("org.goopix.Goopix"));
    QApplication::setStyle(new ApplicationStyle);

    // The interface in the user's language (GOOPIX_LANGUAGE, else the system's).
    AppTranslations::install();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Melt photos with your fingers."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption documents(QStringLiteral("documents"), QStringLiteral("Keep the melt in DIR."), QStringLiteral("DIR"));
    QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("Read preferences from FILE."), QStringLiteral("FILE"));
    QCommandLineOption play(QStringLiteral("play"), QStringLiteral("Play the input script SCRIPT, then exit."), QStringLiteral("SCRIPT"));
    QCommandLineOption record(QStringLiteral("record"), QStringLiteral("Record this session's input into SCRIPT."), QStringLiteral("SCRIPT"));
    QCommandLineOption window(QStringLiteral("window"),
                              QStringLiteral("Give the window this fixed size, status strip included (scripts: 320x480)."),
                              QStringLiteral("WIDTHxHEIGHT"));
    parser.addOption(window);
    QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Show the libraries' start-up messages too."));
    parser.addOption(verboseOption);
    parser.addOption(documents);
    parser.addOption(settings);
    parser.addOption(play);
    parser.addOption(record);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("Melt this picture, or open this melt (.goopix), instead of the last melt."),
                                 QStringLiteral("[FILE...]"));
    parser.process(app);
    if (parser.isSet(documents)) {
        DocumentsDirectory::setOverride(parser.value(documents));
    }
    if (parser.isSet(settings)) {
        UserDefaults::setFile(parser.value(settings));
    }

    std::optional<InputScript> script;
    if (parser.isSet(play)) {
        QString error;
        script = InputScript::load(parser.value(play), &error);
        if (!script) {
            std::fprintf(stderr, "goopix: %s: %s\n", qPrintable(parser.value(play)), qPrintable(error));
            return 2;
        }
    }
    // Scripts, played or recorded, run on virtual time so that every timer fires at a known instant.
    std::shared_ptr<ManualRunLoop> virtualTime;
    std::unique_ptr<ScriptRecorder> recorder;
    if (script || parser.isSet(record)) {
        virtualTime = std::make_shared<ManualRunLoop>();
        RunLoop::setMain(virtualTime);
    }

    // One window per melt: a second start on the same Documents directory hands its files to
    // the running one. Scripted runs keep to themselves.
    std::unique_ptr<InstanceHandoff> handoff;
    if (!script && !parser.isSet(record)) {
        handoff = std::make_unique<InstanceHandoff>(DocumentsDirectory::path());
        switch (handoff->handToRunning(parser.positionalArguments())) {
        case InstanceHandoff::Handoff::Taken:
            // The running window has the files; nothing of this process is needed, so it ends
            // at once instead of unloading the display and web libraries it started with.
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(0);
        case InstanceHandoff::Handoff::NoneRunning: handoff->listen(); break;
        case InstanceHandoff::Handoff::NoAnswer:
            // One is there but stuck: this one runs on its own rather than take its socket.
            std::fprintf(stderr, "goopix: a running Goopix did not answer; starting another one\n");
            break;
        }
    }

    GoopixAppDelegate delegate;
    if (parser.isSet(window)) {
        const QStringList parts = parser.value(window).split(QLatin1Char('x'));
        bool wOk = false;
        bool hOk = false;
        const int w = parts.size() == 2 ? parts[0].toInt(&wOk) : 0;
        const int h = parts.size() == 2 ? parts[1].toInt(&hOk) : 0;
        if (!wOk || !hOk || w < 320 || h < 480 || w > 16384 || h > 16384) {
            std::fprintf(stderr, "goopix: --window wants WIDTHxHEIGHT of at least 320x480, not \"%s\"\n",
                         qPrintable(parser.value(window)));
            return 2;
        }
        delegate.setWindowSizing(GoopixAppDelegate::WindowSizing::Fixed, QSize(w, h));
    } else if (script) {
        // A script plays on the phone's own screen, so its pictures are the phone's.
        delegate.setWindowSizing(GoopixAppDelegate::WindowSizing::Phone);
    }
    // The player prints every alert from the start, the window's first frame included.
    std::optional<ScriptPlayer> player;
    if (script) {
        player.emplace(&delegate, virtualTime, delegate.interfaceObserver());
    }
    delegate.applicationDidFinishLaunching(&app);
    if (handoff) {
        QObject::connect(handoff.get(), &InstanceHandoff::filesReceived, &delegate, [&delegate](const QStringList &files) {
            for (const QString &file : files) {
                delegate.openFile(file);
            }
            delegate.bringForward();
        });
    }
    for (const QString &file : parser.positionalArguments()) {
        delegate.openFile(file);
    }

    if (parser.isSet(record)) {
        // The keyboard's phone keeps the wall clock's pace; its samples are recorded as they come.
        Accelerometer::sharedAccelerometer()->setStreamLoop(std::make_shared<QtRunLoop>());
        recorder = std::make_unique<ScriptRecorder>(&delegate, virtualTime, parser.value(record),
                                                    delegate.interfaceObserver());
        QString error;
        // While a script plays, the player moves the clock and the recording follows it.
        if (!recorder->start(&error, !script)) {
            std::fprintf(stderr, "goopix: %s\n", qPrintable(error));
            return 2;
        }
    }
    if (script) {
        // Only the script's own samples and turns arrive, and a mail link is reported, not opened.
        Accelerometer::sharedAccelerometer()->setSourcesEnabled(false);
        delegate.deviceOrientation()->setSensorEnabled(false);
        MailLinkPrinter mail;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "print");
        QCoreApplication::processEvents();
        QString error;
        bool quit = false;
        const bool ok = player->play(*script, &error, &quit);
        if (!ok) {
            std::fprintf(stderr, "goopix: %s: %s\n", qPrintable(parser.value(play)), qPrintable(error));
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        if (recorder) {
            recorder->finish();
        }
        return ok ? 0 : 2;
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate, &app, &recorder] {
        delegate.applicationWillTerminate(&app);
        if (recorder) {
            recorder->finish();
        }
    });
    // Logging out, a Ctrl+C or a kill quit the ordinary way, so the melt is saved.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [] { QCoreApplication::quit(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate](QSessionManager &) {
                         // The session may go on, so this saves without ending anything.
                         GoopixViewController *controller = delegate.viewController();
                         QString error;
                         if (controller && !controller->saveTerminationData(&error)) {
                             controller->showFailure(LocalizedStrings::text(QStringLiteral("The melt could not be saved.")), error);
                         }
                     });
    return app.exec();
}

#include "main.moc"
