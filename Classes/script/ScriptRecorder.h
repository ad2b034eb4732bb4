// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/script/InputScript.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>

#include <memory>

class GoopixAppDelegate;
class InterfaceObserver;
class ManualRunLoop;
class QTimer;

// Records live input as an input script that ScriptPlayer replays to the same melt. The session
// runs on virtual time that follows the wall clock in fixed 0.01 s steps; input arrives between
// steps, and each recorded event is preceded by the steps that passed since the one before.
// Answers to alerts and menus and the pictures picked come from the interface observer it is
// handed.
class ScriptRecorder : public QObject {
    Q_OBJECT
public:
    ScriptRecorder(GoopixAppDelegate *delegate, std::shared_ptr<ManualRunLoop> loop, QString path,
                   InterfaceObserver *observer);
    ~ScriptRecorder() override;

    // With drivesClock the recorder moves virtual time after the wall clock; without, something
    // else moves it (a script being played).
    bool start(QString *error, bool drivesClock = true);
    // Writes the last lines; called when the application ends.
    void finish();

    // Adds one command, after the wait that has passed since the previous one.
    void record(const InputScript::Command &command);
    void comment(const QString &text);

private:
    void pump();
    void hookControls();
    void writeLine(const QString &line);
    // Records the tool settings that differ from those recorded last.
    void recordToolSettings();

    GoopixAppDelegate *mDelegate;
    std::shared_ptr<ManualRunLoop> mLoop;
    InterfaceObserver *mObserver;
    QString mPath;
    QFile mFile;
    QTimer *mPump = nullptr;
    QElapsedTimer mClock;
    long long stepsSoFar() const;
    double mStartTime = 0.0;
    long long mPumped = 0;
    long long mStepsAtLastEvent = 0;
    int mOrientation = 1;
    bool mFinished = false;
    int mToolListener = 0;
    // As a replay starts: the design's tools.
    InputScript::Command mBrush{InputScript::Kind::Brush};
    int mDetail = 8;
    QString mProtect = QStringLiteral("off");
    QString mMirror = QStringLiteral("off");
};
