// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/script/ScriptRecorder.h"

#include "Classes/view/EAGLView.h"
#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/ScreenActions.h"
#include "Classes/script/ScriptPlayer.h"
#include "Classes/engine/tools/ToolSettings.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/input/Accelerometer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/input/DeviceOrientation.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/InterfaceObserver.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QAbstractButton>
#include <QAction>
#include <QTimer>

#include <cmath>

namespace {
// With 0.01 s steps, 20 of them let one tick of the pump move virtual time by at most 0.2 s.
constexpr int kMaxCatchUpSteps = 20; // after a stall, virtual time catches up in bounded bites
}

// Only stores what it is given. Nothing is opened or hooked until start runs, so a recorder that
// was never started writes nothing.
ScriptRecorder::ScriptRecorder(GoopixAppDelegate *delegate, std::shared_ptr<ManualRunLoop> loop, QString path,
                               InterfaceObserver *observer)
    : mDelegate(delegate), mLoop(std::move(loop)), mObserver(observer), mPath(std::move(path))
{
}

ScriptRecorder::~ScriptRecorder()
{
    // Writes the closing quit line while the run loop and the file are still alive, since both are
    // needed to work out the last wait.
    finish();
    // The listener captures this object, so it has to go before the members it reads are
    // destroyed.
    ToolSettings::removeListener(mToolListener);
}

// Compares the shared settings with those recorded last and writes a command for each difference.
// The first call, from hookControls, compares with the member defaults, so a session that begins
// with those values gets no setting lines; later calls come from the settings listener.
void ScriptRecorder::recordToolSettings()
{
    const ToolSettings &settings = ToolSettings::shared();
    InputScript::Command brush;
    brush.kind = InputScript::Kind::Brush;
    // In per cent, as the script holds them; the steps the window offers are whole per cents.
    brush.size = std::round(static_cast<double>(settings.brush.size) * 1000.0) / 10.0;
    // Rounding to a tenth of a per cent removes float noise: a strength of 0.255f becomes 255
    // after the scaling and rounding, then 25.5. Without it the exact comparison below could see a
    // change that the script cannot express.
    brush.strength = std::round(static_cast<double>(settings.brush.strength) * 1000.0) / 10.0;
    // Size and strength share one command, so a change in either writes both.
    if (brush.size != mBrush.size || brush.strength != mBrush.strength) {
        mBrush = brush;
        record(brush);
    }
    if (settings.detail != mDetail) {
        mDetail = settings.detail;
        InputScript::Command c;
        c.kind = InputScript::Kind::Detail;
        c.index = settings.detail;
        record(c);
    }
    const QString protect = settings.protect == ToolSettings::Protect::Paint  ? QStringLiteral("paint")
                            : settings.protect == ToolSettings::Protect::Free ? QStringLiteral("free")
                                                                              : QStringLiteral("off");
    const QString mirror = settings.mirror == MirrorMode::LeftRight ? QStringLiteral("left-right")
                           : settings.mirror == MirrorMode::FourWay ? QStringLiteral("four-way")
                                                                    : QStringLiteral("off");
    // A setting said by a word is recorded when the word changes.
    const auto recordWord = [this](QString &last, const QString &now, InputScript::Kind kind) {
        if (now == last) {
            return;
        }
        last = now;
        InputScript::Command c;
        c.kind = kind;
        c.text = now;
        record(c);
    };
    recordWord(mProtect, protect, InputScript::Kind::Protect);
    recordWord(mMirror, mirror, InputScript::Kind::Mirror);
}

// Counts steps from the run loop's clock and not from mPumped, so it also works when a played
// script moves the clock. Rounding matters because repeated additions of 0.01 are inexact: a
// quotient of 28.9999 must count as 29, where truncation would lose a step.
long long ScriptRecorder::stepsSoFar() const
{
    return std::llround((mLoop->mediaTime() - mStartTime) / ScriptPlayer::kStep);
}

bool ScriptRecorder::start(QString *error, bool drivesClock)
{
    // Taken before hookControls, which may record tool settings at once and so already needs the
    // zero point of the step count.
    mStartTime = mLoop->mediaTime();
    mFile.setFileName(mPath);
    // An existing script at this path is emptied. On failure the caller gets the reason through
    // error, which must not be null, and no control is hooked.
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        *error = QStringLiteral("cannot write the script “%1”: %2").arg(mPath, mFile.errorString());
        return false;
    }
    writeLine(QStringLiteral("# Goopix session recorded %1").arg(QDateTime::currentDateTime().toString(Qt::ISODate)));
    // Must follow the opening of the file, because writeLine drops whatever arrives while it is
    // closed.
    hookControls();
    if (!drivesClock) {
        return true; // a played script moves the clock
    }
    mClock.start();
    mPump = new QTimer(this);
    mPump->setTimerType(Qt::PreciseTimer);
    // One step is 10 ms. Ticks may come late without slowing the session, as pump counts the steps
    // due from elapsed time and not from ticks.
    mPump->setInterval(static_cast<int>(ScriptPlayer::kStep * 1000));
    connect(mPump, &QTimer::timeout, this, &ScriptRecorder::pump);
    mPump->start();
    return true;
}

void ScriptRecorder::pump()
{
    // Steps that should have run since mClock was last started, at 10 ms each: 257 ms gives 25.
    const long long due = mClock.elapsed() / static_cast<long long>(ScriptPlayer::kStep * 1000);
    int bites = 0;
    while (mPumped < due && bites++ < kMaxCatchUpSteps) {
        mLoop->advance(ScriptPlayer::kStep);
        ++mPumped;
    }
    // True only when more than 20 steps are still owed after this tick's 20. After a 350 ms stall
    // 15 remain and the next tick runs them; after 500 ms 30 remain, and they are dropped by
    // starting both counters again. Recorded waits are unaffected, since they follow virtual time.
    if (mPumped < due - kMaxCatchUpSteps) {
        // A long stall: let the wall clock go rather than racing to catch up.
        mClock.restart();
        mPumped = 0;
    }
}

void ScriptRecorder::writeLine(const QString &line)
{
    // Events that arrive before start or after finish are dropped here, so the observers need no
    // check of their own.
    if (!mFile.isOpen()) {
        return;
    }
    mFile.write(line.toUtf8());
    mFile.write("\n");
    // Flushed line by line, so the script up to the last event survives if the application ends
    // abruptly.
    mFile.flush();
}

void ScriptRecorder::record(const InputScript::Command &command)
{
    const long long now = stepsSoFar();
    const long long steps = now - mStepsAtLastEvent;
    // Events within the same step get no wait between them and keep their order. If the last event
    // came at step 150 and this one at 275, the line is "wait 1.25"; two decimals are exact for
    // whole steps of 0.01 s.
    if (steps > 0) {
        writeLine(QStringLiteral("wait %1").arg(QString::number(static_cast<double>(steps) * ScriptPlayer::kStep, 'f', 2)));
    }
    mStepsAtLastEvent = now;
    writeLine(InputScript::format(command));
}

// The text must be a single line, as only its start gets the comment mark. No wait is written, so
// the time passed stays counted for the next command.
void ScriptRecorder::comment(const QString &text) { writeLine(QStringLiteral("# ") + text); }

void ScriptRecorder::finish()
{
    // May be called more than once: the destructor calls it again after an explicit call, and only
    // the first writes the quit line.
    if (mFinished || !mFile.isOpen()) {
        return;
    }
    mFinished = true;
    InputScript::Command quit;
    quit.kind = InputScript::Kind::Quit;
    // Going through record keeps the idle time after the last event as a final wait.
    record(quit);
    mFile.close();
}

void ScriptRecorder::hookControls()
{
    GoopixViewController *controller = mDelegate->viewController();
    // Builds one handler per control. The name is captured by value because the handler outlives
    // the loop that passes it.
    auto tap = [this](const QString &name) {
        return [this, name] {
            InputScript::Command c;
            c.kind = InputScript::Kind::Tap;
            c.text = name;
            record(c);
        };
    };
    // Connected before the screen's own handlers run? No: after; the order of lines still
    // matches, because a tap's effects are recorded by what follows it.
    for (const ScreenAction &row : ScreenActions::of(controller).rows()) {
        // Both signals report activation, not a change of checked state made by code, so
        // setChecked adds no tap. Controls that are neither actions nor buttons are passed over.
        if (auto *action = qobject_cast<QAction *>(row.control)) {
            connect(action, &QAction::triggered, this, tap(row.id));
        } else if (auto *button = qobject_cast<QAbstractButton *>(row.control)) {
            connect(button, &QAbstractButton::clicked, this, tap(row.id));
        }
    }

    auto edit = [this](InputScript::Kind kind) {
        return [this, kind] {
            InputScript::Command c;
            c.kind = kind;
            record(c);
        };
    };
    connect(controller, &GoopixViewController::stepUndone, this, edit(InputScript::Kind::Undo));
    connect(controller, &GoopixViewController::stepRedone, this, edit(InputScript::Kind::Redo));

    controller->renderView()->setTouchObserver([this](TouchView::Phase phase, const TouchSet &touches) {
        InputScript::Command c;
        // A phase other than Began or Moved is written as End.
        c.kind = phase == TouchView::Phase::Began   ? InputScript::Kind::Begin
                 : phase == TouchView::Phase::Moved ? InputScript::Kind::Move
                                                    : InputScript::Kind::End;
        c.touches = touches;
        record(c);
    });

    Accelerometer::sharedAccelerometer()->setSampleObserver([this](const AccelerationSample &sample) {
        InputScript::Command c;
        c.kind = InputScript::Kind::Accel;
        c.sample = sample;
        // Waits resolve time only to 0.01 s, so the command is marked as carrying the sample's own
        // timestamp.
        c.hasTimestamp = true;
        record(c);
    });

    auto answer = [this](int index) {
        InputScript::Command c;
        c.kind = InputScript::Kind::Answer;
        c.index = index;
        record(c);
    };
    connect(mObserver, &InterfaceObserver::alertDismissed, this, [answer](AlertView *, int index) { answer(index); });
    connect(mObserver, &InterfaceObserver::sheetChosen, this, [answer](ActionSheet *, int index) { answer(index); });
    connect(mObserver, &InterfaceObserver::picturePicked, this, [this](ImagePickerController *, const QString &file,
                                                                        const Image &image) {
        InputScript::Command c;
        c.kind = InputScript::Kind::Open;
        c.text = file;
        if (c.text.isEmpty()) {
            // A camera picture has no file: keep it beside the script so the replay can open it.
            const QFileInfo script(mPath);
            // For a script "run.txt" at step 1234 this gives "run-picture-1234.png" in the same
            // folder. The step number keeps pictures from different steps apart, and the absolute
            // path does not depend on the working directory.
            c.text = script.absoluteDir().filePath(
                QStringLiteral("%1-picture-%2.png").arg(script.completeBaseName()).arg(stepsSoFar()));
            image.pixels().save(c.text, "png");
        }
        record(c);
    });

    // The tools' settings as they are, then every change.
    recordToolSettings();
    mToolListener = ToolSettings::addListener([this] { recordToolSettings(); });

    // The signal brings only the new orientation, so the previous one is kept here to tell which
    // way the device turned.
    mOrientation = mDelegate->deviceOrientation()->orientation();
    connect(mDelegate->deviceOrientation(), &DeviceOrientation::orientationChanged, this, [this](int orientation) {
        InputScript::Command c;
        c.kind = InputScript::Kind::Turn;
        // Left when one left turn from the previous orientation gives the new one, otherwise
        // right. The comparison has to come before mOrientation is updated.
        c.text = DeviceOrientation::turnedLeft(mOrientation) == orientation ? QStringLiteral("left") : QStringLiteral("right");
        mOrientation = orientation;
        record(c);
    });
}
