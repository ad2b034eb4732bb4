// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/script/InputScript.h"

#include <QMetaObject>
#include <QString>

#include <memory>

class GoopixAppDelegate;
class InterfaceObserver;
class ManualRunLoop;

// Plays an input script into the running application on virtual time: touches go to the render
// view, samples to the accelerometer, taps to the screen's controls, answers to the alert or
// menu on screen, and waits move the clock in 0.01 s steps, firing the timers that fall due.
// While the player lives, every alert the observer reports is printed on standard output as
// "alert: TITLE — MESSAGE", so that a scripted run shows what the user was told.
class ScriptPlayer {
public:
    // The clock moves in steps of this size, in playing as in recording, so that timers fire at
    // the same instants and a replay gives the same melt to the bit.
    static constexpr double kStep = 0.01;

    ScriptPlayer(GoopixAppDelegate *delegate, std::shared_ptr<ManualRunLoop> loop, InterfaceObserver *observer);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer &) = delete;
    ScriptPlayer &operator=(const ScriptPlayer &) = delete;

    // The line printed for an alert: its text on one line.
    static QString alertLine(const QString &title, const QString &message);

    // Runs every command. False with "line N: message" in error when a command cannot be done.
    // `quitRequested` tells whether the script ended with quit.
    bool play(const InputScript &script, QString *error, bool *quitRequested = nullptr);

    // Advances the clock by seconds in steps of kStep.
    void wait(double seconds);

private:
    static constexpr int kBackgroundLimitMs = 60000;
    static constexpr int kExportLimitMs = 600000;
    void settleBackgroundWork();
    void settleAuthorisation();
    bool perform(const InputScript::Command &command, QString *error, bool *quit);
    static void applyToolSetting(const InputScript::Command &command);
    bool tap(const QString &control, QString *error);
    bool answer(int index, QString *error);
    bool open(const QString &path, QString *error);
    bool capture(const QString &path, QString *error);
    bool exportPicture(const QString &path, QString *error);
    bool exportAnimation(const QString &path, double seconds, QString *error);

    GoopixAppDelegate *mDelegate;
    std::shared_ptr<ManualRunLoop> mLoop;
    QMetaObject::Connection mAlerts;
};
