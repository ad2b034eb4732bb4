// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/script/ScriptPlayer.h"

#include "Classes/view/EAGLView.h"
#include "Classes/engine/tools/ToolSettings.h"
#include "Classes/app/AnimationExporter.h"
#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/ScreenActions.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/graphics/ImageLoader.h"
#include "platform/input/Accelerometer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/input/DeviceOrientation.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/InterfaceObserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QImageWriter>

#include <cmath>
#include <cstdio>

// Plays a parsed script against the running app, command by command on the interface thread.
// play() lets pending events and any authorisation finish, hands the command to perform() and
// stops at the first failure or at quit. Timers follow the virtual clock, which wait() moves in
// small steps, while uploads, authorisation and animation exports take real time and are waited
// for up to a limit. The helpers write their reason through the error pointer without testing it,
// so it must not be null below play().
ScriptPlayer::ScriptPlayer(GoopixAppDelegate *delegate, std::shared_ptr<ManualRunLoop> loop, InterfaceObserver *observer)
    : mDelegate(delegate), mLoop(std::move(loop))
{
    if (observer) {
        mAlerts = QObject::connect(observer, &InterfaceObserver::alertShown, [](const QString &title, const QString &message) {
            std::fputs(alertLine(title, message).toUtf8().append('\n').constData(), stdout);
            std::fflush(stdout);
        });
    }
}

// The printing slot is not tied to the player's lifetime, so without this the observer would go on
// printing alerts after the player is gone. With no observer there is nothing to disconnect.
ScriptPlayer::~ScriptPlayer() { QObject::disconnect(mAlerts); }

// simplified() folds line breaks and runs of spaces, so an alert takes one line of output: the
// message "a", a line break and "b" is printed as "a b".
QString ScriptPlayer::alertLine(const QString &title, const QString &message)
{
    return QStringLiteral("alert: %1 \u2014 %2").arg(title.simplified(), message.simplified());
}

void ScriptPlayer::wait(double seconds)
{
    // Division can land just below a whole number; the small addition makes 28.99999999999 count
    // as 29 steps, not 28.
    const long long steps = std::llround(std::floor(seconds / kStep + 1e-9));
    for (long long k = 0; k < steps; ++k) {
        // Going step by step lets the events raised by one step's timers be handled before the
        // next timers fire. A single jump over the whole wait would put them after all of those
        // timers.
        mLoop->advance(kStep);
        QCoreApplication::processEvents();
        settleBackgroundWork();
    }
    // What is left after the whole steps. It can be a tiny bit below zero when the count was
    // rounded up, and the test drops such remains.
    const double rest = seconds - static_cast<double>(steps) * kStep;
    if (rest > 1e-9) {
        mLoop->advance(rest);
        QCoreApplication::processEvents();
    }
}

void ScriptPlayer::settleAuthorisation()
{
    // The service's token check, frob and token requests run in the background in real time;
    // a script's next step sees their outcome, as it would once a person has waited for it.
    GoopixViewController *controller = mDelegate->viewController();
    QElapsedTimer clock;
    clock.start();
    // Past the limit the loop just ends and the script goes on; no error is raised.
    while (controller->isAuthorising() && clock.elapsed() < kBackgroundLimitMs) {
        // Events have to be handled here, since this thread is the one that would otherwise
        // deliver them. The call returns early when none are pending, and the short sleep then
        // keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Handles what was queued while the last round slept.
    QCoreApplication::processEvents();
}

// Unlike settleAuthorisation(), this also waits for an upload. It is called from wait() alone, so
// other commands can be played while an upload is still running.
void ScriptPlayer::settleBackgroundWork()
{
    // An upload runs on its own thread in real time; a wait lets it finish, so that a script
    // sees the same outcome however fast the machine is.
    GoopixViewController *controller = mDelegate->viewController();
    QElapsedTimer clock;
    clock.start();
    while ((controller->isUploadInProgress() || controller->isAuthorising()) && clock.elapsed() < kBackgroundLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
}

// Returns true when the script ran to its end or to a quit. After a failure the commands already
// played keep their effect, and quitRequested is left untouched.
bool ScriptPlayer::play(const InputScript &script, QString *error, bool *quitRequested)
{
    bool quit = false;
    for (const InputScript::Command &command : script.commands()) {
        QString why;
        // Events left by the previous command are handled first, so this one finds the screen up
        // to date.
        QCoreApplication::processEvents();
        settleAuthorisation();
        if (!perform(command, &why, &quit)) {
            if (error) {
                *error = QCoreApplication::translate("ScriptPlayer", "line %1: %2").arg(command.line).arg(why);
            }
            return false;
        }
        QCoreApplication::processEvents();
        // Lines after quit are not played, because perform() has already run the app's
        // termination.
        if (quit) {
            break;
        }
    }
    if (quitRequested) {
        *quitRequested = quit;
    }
    return true;
}

void ScriptPlayer::applyToolSetting(const InputScript::Command &c)
{
    ToolSettings &settings = ToolSettings::shared();
    switch (c.kind) {
    case InputScript::Kind::Brush:
        // Per cent becomes a factor: "brush 150 50" sets size 1.5 and strength 0.5, both passed
        // through clamp().
        settings.brush.size = BrushSettings::clamp(static_cast<float>(c.size / 100.0));
        settings.brush.strength = BrushSettings::clamp(static_cast<float>(c.strength / 100.0));
        break;
    case InputScript::Kind::Detail: settings.detail = c.index; break;
    case InputScript::Kind::Protect:
        // Whatever is neither paint nor free turns protection off; parse() has let only the three
        // known words through.
        settings.protect = c.text == QLatin1String("paint") ? ToolSettings::Protect::Paint
                           : c.text == QLatin1String("free") ? ToolSettings::Protect::Free
                                                             : ToolSettings::Protect::Off;
        break;
    case InputScript::Kind::Mirror:
        settings.mirror = c.text == QLatin1String("left-right") ? MirrorMode::LeftRight
                          : c.text == QLatin1String("four-way") ? MirrorMode::FourWay
                                                                : MirrorMode::Off;
        break;
    default: break;
    }
    // Called after the fields are written, so whatever reacts to it reads the new values.
    ToolSettings::changed();
}

bool ScriptPlayer::perform(const InputScript::Command &c, QString *error, bool *quit)
{
    // Fetched anew for each command, and used without a null test: the app must have finished
    // launching before a script is played.
    GoopixViewController *controller = mDelegate->viewController();
    EAGLView *view = controller->renderView();
    switch (c.kind) {
    case InputScript::Kind::Open: return open(c.text, error);
    // The three touch commands go straight to the view and cannot fail the script.
    case InputScript::Kind::Begin: view->sendTouchesBegan(c.touches); return true;
    case InputScript::Kind::Move: view->sendTouchesMoved(c.touches); return true;
    case InputScript::Kind::End: view->sendTouchesEnded(c.touches); return true;
    case InputScript::Kind::Accel: Accelerometer::sharedAccelerometer()->feedSample(c.sample); return true;
    case InputScript::Kind::Tap: return tap(c.text, error);
    case InputScript::Kind::Answer: return answer(c.index, error);
    case InputScript::Kind::Wait: wait(c.seconds); return true;
    case InputScript::Kind::Turn:
        if (c.text == QLatin1String("left")) {
            mDelegate->deviceOrientation()->turnLeft();
        } else {
            mDelegate->deviceOrientation()->turnRight();
        }
        return true;
    case InputScript::Kind::Capture: return capture(c.text, error);
    case InputScript::Kind::Export: return exportPicture(c.text, error);
    case InputScript::Kind::Undo:
        if (!controller->undoLastStep()) {
            *error = QCoreApplication::translate("ScriptPlayer", "there is nothing to undo");
            return false;
        }
        return true;
    case InputScript::Kind::Redo:
        if (!controller->redoNextStep()) {
            *error = QCoreApplication::translate("ScriptPlayer", "there is nothing to redo");
            return false;
        }
        return true;
    case InputScript::Kind::ExportAnimation: return exportAnimation(c.text, c.seconds, error);
    case InputScript::Kind::Brush:
    case InputScript::Kind::Detail:
    case InputScript::Kind::Protect:
    case InputScript::Kind::Mirror: applyToolSetting(c); return true;
    case InputScript::Kind::Quit:
        // Termination happens here because main() does not call it for a played script; one
        // without a quit line returns from play() without this step.
        mDelegate->applicationWillTerminate(qApp);
        *quit = true;
        return true;
    }
    return true;
}

bool ScriptPlayer::tap(const QString &control, QString *error)
{
    return ScreenActions::of(mDelegate->viewController()).trigger(control, error);
}

bool ScriptPlayer::answer(int index, QString *error)
{
    // An alert is answered before a menu, so with both on screen the index counts the alert's
    // buttons.
    if (AlertView *alert = AlertView::topmostVisible()) {
        // Two buttons accept 0 and 1, and 2 is refused. Negative numbers were already stopped by
        // parse().
        if (index >= alert->buttonTitles().size()) {
            *error = QCoreApplication::translate("ScriptPlayer", "the alert “%1” has no button %2").arg(alert->message()).arg(index);
            return false;
        }
        alert->dismissWithClickedButtonIndex(index);
        return true;
    }
    if (ActionSheet *sheet = ActionSheet::visibleSheet()) {
        if (index >= sheet->buttonTitles().size()) {
            *error = QCoreApplication::translate("ScriptPlayer", "the menu “%1” has no button %2").arg(sheet->title()).arg(index);
            return false;
        }
        sheet->clickButtonAtIndex(index);
        return true;
    }
    *error = QCoreApplication::translate("ScriptPlayer", "there is no alert or menu on screen to answer");
    return false;
}

bool ScriptPlayer::open(const QString &path, QString *error)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString why;
    // The loaded picture is not kept; this tests the file so that a bad one fails the line with
    // the loader's reason before the photo library opens.
    if (!ImageLoader::load(absolute, &why)) {
        *error = why;
        return false;
    }
    GoopixViewController *controller = mDelegate->viewController();
    // Opens the library by the same control as "tap library". The result is not read here, since
    // the test for a picker below catches a library that did not open.
    ScreenActions::of(controller).trigger(QStringLiteral("library"));
    ImagePickerController *picker = controller->picker();
    if (!picker) {
        *error = QCoreApplication::translate("ScriptPlayer", "the photo library did not open");
        return false;
    }
    picker->pickFile(absolute);
    QCoreApplication::processEvents();
    return true;
}

bool ScriptPlayer::exportPicture(const QString &path, QString *error)
{
    const PictureExport::Result result = mDelegate->viewController()->exportPictureTo(path, 92);
    // Printed for success and failure alike; a failure also puts the message into the script's
    // error.
    if (!result.message.isEmpty()) {
        std::printf("export: %s\n", qPrintable(result.message));
        std::fflush(stdout);
    }
    if (!result.ok) {
        *error = QCoreApplication::translate("ScriptPlayer", "cannot export “%1”: %2").arg(path, result.message);
    }
    return result.ok;
}

bool ScriptPlayer::capture(const QString &path, QString *error)
{
    std::optional<QImage> image = mDelegate->viewController()->renderView()->getUIImage();
    if (!image) {
        *error = QCoreApplication::translate("ScriptPlayer", "the picture is empty: nothing to capture");
        return false;
    }
    // The format is fixed, so a name ending in .jpg still receives PNG data.
    QImageWriter writer(path, "png");
    if (!writer.write(*image)) {
        *error = QCoreApplication::translate("ScriptPlayer", "cannot write “%1”: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}

bool ScriptPlayer::exportAnimation(const QString &path, double seconds, QString *error)
{
    // Settled before anything starts, so an unknown ending costs no export.
    const auto format = animation_format::fromFileName(path);
    if (!format) {
        *error = QCoreApplication::translate("ScriptPlayer", "“%1” does not name an animation format: end it in .webp, .gif or .mp4").arg(path);
        return false;
    }
    AnimationExportRequest request;
    request.destination = QFileInfo(path).absoluteFilePath();
    request.settings.format = *format;
    request.seconds = seconds;
    AnimationExporter *exporter = mDelegate->animationExporter();
    if (!exporter->start(request, error)) {
        return false;
    }
    // The export runs on its own thread in real time; the script goes on when it has ended, and
    // an export that failed leaves its alert on screen to be answered.
    QElapsedTimer clock;
    clock.start();
    // The limit counts real time, as the virtual clock stands still during an export.
    while (exporter->isRunning() && clock.elapsed() < kExportLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    // The loop ends for two reasons, and this tells them apart. On a timeout the export is asked
    // to stop, but its end is not awaited.
    if (exporter->isRunning()) {
        exporter->cancel();
        *error = QCoreApplication::translate("ScriptPlayer", "the export of “%1” did not end in %2 s").arg(path).arg(kExportLimitMs / 1000);
        return false;
    }
    // Scripted runs say how each export ended, as they print the mail link.
    std::printf("animation: %s\n", qPrintable(exporter->lastMessage()));
    std::fflush(stdout);
    QCoreApplication::processEvents();
    // True means that the export ended, not that it succeeded; the printed line tells which.
    return true;
}
