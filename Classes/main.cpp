// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/CommandLine.h"
#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/InstanceHandoff.h"
#include "Classes/engine/MeltStateStore.h"
#include "Classes/script/InputScript.h"
#include "Classes/script/ScriptPlayer.h"
#include "Classes/script/ScriptRecorder.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/QtRunLoop.h"
#include "platform/input/Accelerometer.h"
#include "platform/input/DeviceOrientation.h"
#include "platform/foundation/ConsoleFilter.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/HeapTuning.h"
#include "platform/foundation/LegacyFolders.h"
#include "platform/foundation/RawFileName.h"
#include "platform/foundation/StagedFile.h"
#include "platform/foundation/TerminationSignals.h"
#include "platform/foundation/ThreadSettling.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/gl/EAGLContext.h"
#include "platform/ui/AppTranslations.h"
#include "platform/ui/ApplicationStyle.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/web/WebView.h"

#include <QApplication>
#include <QMainWindow>
#include <QSessionManager>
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

} // namespace

int main(int argc, char **argv)
{
    ThreadSettling::settleAtExitBeforeLeakCheck();
    // 400 soak steps left the heap 130 MB larger without it.
    HeapTuning::apply();
    // Read before anything needs a display: help, version and mistakes are answered anywhere.
    // A file named in bytes that are not UTF-8 is given by a name Qt can open.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const QString reachable = i > 0 && !RawFileName::decodes(raw) ? RawFileName::reachable(raw) : QString();
        arguments << (reachable.isEmpty() ? QString::fromLocal8Bit(raw) : reachable);
    }
    const CommandLine line = CommandLine::parse(arguments);
    if (line.finished) {
        return line.exitCode;
    }
    // The environment is set while this is the only thread.
    EAGLContext::prepareProcess();
    // A script plays without a display.
    if (!line.play.isEmpty() && !CommandLine::hasDisplay()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The libraries' start-up chatter stays off the terminal unless asked for.
    ConsoleFilter::install(line.verbose);
    if (!line.verbose) {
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

    if (!line.documents.isEmpty()) {
        DocumentsDirectory::setOverride(line.documents);
    }
    if (!line.settings.isEmpty()) {
        UserDefaults::setFile(line.settings);
    }
    // A user of 0.1.0 finds the melt and the preferences where they now belong.
    LegacyFolders::moveAtStart({MeltStateStore::historyFile()});

    std::optional<InputScript> script;
    if (!line.play.isEmpty()) {
        QString error;
        script = InputScript::load(line.play, &error);
        if (!script) {
            CommandLine::complain(line.play + QStringLiteral(": ") + error);
            return 2;
        }
    }
    // Scripts, played or recorded, run on virtual time so that every timer fires at a known instant.
    std::shared_ptr<ManualRunLoop> virtualTime;
    std::unique_ptr<ScriptRecorder> recorder;
    if (script || !line.record.isEmpty()) {
        virtualTime = std::make_shared<ManualRunLoop>();
        RunLoop::setMain(virtualTime);
    }

    // One window per melt: a second start on the same Documents directory hands its files to
    // the running one. Scripted runs keep to themselves.
    std::unique_ptr<InstanceHandoff> handoff;
    if (!script && !!line.record.isEmpty()) {
        handoff = std::make_unique<InstanceHandoff>(DocumentsDirectory::path());
        switch (handoff->handToRunning(line.files)) {
        case InstanceHandoff::Handoff::Taken:
            // The running window has the files; nothing of this process is needed, so it ends
            // at once instead of unloading the display and web libraries it started with.
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(0);
        case InstanceHandoff::Handoff::NoneRunning:
            if (handoff->listen()) {
                break;
            }
            // Without the socket a later start could not find this one: two windows would write
            // the same melt. Nothing is started.
            CommandLine::complain(CommandLine::text(QT_TRANSLATE_NOOP("CommandLine", "the hand-off socket %1 cannot be made (is something else at its path?); not starting, so that no second window writes this melt")).arg(handoff->serverName()));
            return 1;
        case InstanceHandoff::Handoff::NoAnswer:
            // One is there but stuck: a second window on the same melt would overwrite its files.
            CommandLine::complain(CommandLine::text(QT_TRANSLATE_NOOP("CommandLine", "a running Goopix on this melt did not answer; not starting a second window on it")));
            return 1;
        }
    }

    // A run killed while it wrote left its temporary files beside the melt and in the album;
    // only the one run on this melt removes them (a run still writing holds its own, which stay).
    StagedFile::removeAbandoned(DocumentsDirectory::path());
    if (DocumentsDirectory::statePath() != DocumentsDirectory::path()) {
        StagedFile::removeAbandoned(DocumentsDirectory::statePath());
    }
    StagedFile::removeAbandoned(PhotoAlbum::directory(), QStringLiteral("Goopix "));

    GoopixAppDelegate delegate;
    if (line.window.isValid()) {
        delegate.setWindowSizing(GoopixAppDelegate::WindowSizing::Fixed, line.window);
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
    for (const QString &file : line.files) {
        delegate.openFile(file);
    }

    if (!line.record.isEmpty()) {
        // The keyboard's phone keeps the wall clock's pace; its samples are recorded as they come.
        Accelerometer::sharedAccelerometer()->setStreamLoop(std::make_shared<QtRunLoop>());
        recorder = std::make_unique<ScriptRecorder>(&delegate, virtualTime, line.record,
                                                    delegate.interfaceObserver());
        QString error;
        // While a script plays, the player moves the clock and the recording follows it.
        if (!recorder->start(&error, !script)) {
            CommandLine::complain(error);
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
            CommandLine::complain(line.play + QStringLiteral(": ") + error);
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
