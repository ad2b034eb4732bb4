// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's modes. The wobble and the restore glide are timers on the main run loop; a stop
// only marks the wobble stopped, and its timer cancels itself at its next tick.
#include "Classes/app/ScreenModes.h"

#include "Classes/document/MeltDocument.h"
#include "Classes/engine/Float32.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/UndoHistory.h"
#include "Classes/engine/WobbleLoop.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

#include <QPointer>

#include <cmath>

namespace {
constexpr double kRestoreInterval = 0.04;
constexpr double kRestoreStep = -0.04;
constexpr double kRestoreEnd = 0.01;
} // namespace

ScreenModes::ScreenModes(MeltDocument &document, QObject *parent)
    : QObject(parent), mDocument(document), mStep(WobbleLoop::kStepPerTick)
{
}

ScreenModes::~ScreenModes() { stopTimers(); }

Goopix *ScreenModes::engine() const { return mDocument.engine().get(); }

bool ScreenModes::waveMode() const { return engine() && engine()->accelerometerMode(); }

ScreenModes::Pictures ScreenModes::pictures() const
{
    Pictures shown;
    const bool brush = engine() && engine()->undo();
    if (mWobbleFrame) {
        shown.undoItem = *mWobbleFrame;
    } else if (restoreRunning() && mBrushShownAsReset) {
        shown.undoItem = QStringLiteral("undo_a.png");
    } else if (waveMode()) {
        shown.undoItem = QStringLiteral("undo_c.png");
    } else {
        shown.undoItem = brush ? QStringLiteral("undo_b.png") : QStringLiteral("undo_a.png");
    }
    shown.waveOn = waveMode();
    shown.waveKnob = shown.waveOn ? QStringLiteral("WaveKnob_on.png") : QStringLiteral("WaveKnob_off.png");
    shown.lockOn = mRotationLocked;
    shown.turnKnob = mRotationLocked ? QStringLiteral("TurnKnob_on.png") : QStringLiteral("TurnKnob_off.png");
    shown.wobbleOn = engine() && engine()->animationMode();
    return shown;
}

void ScreenModes::setWobbleFrame(const char *frame)
{
    if (frame) {
        mWobbleFrame = QString::fromLatin1(frame);
    } else {
        mWobbleFrame.reset();
    }
}

void ScreenModes::meltFully()
{
    if (engine()) {
        engine()->setAnimationValue(1.0f);
        engine()->setAnimationMode(false);
    }
}

void ScreenModes::animationButtonPressed()
{
    if (mSliderShown || !mWobbleStopped) {
        stopWobble();
        return;
    }
    if (engine()) {
        engine()->setAnimationValue(1.0f);
    }
    mPosition = 1.0f;
    emit positionChanged(mPosition);
    if (engine()) {
        engine()->setAnimationMode(true);
    }
    mWobbleStopped = false;
    // A timer stopped less than a tick ago has not cancelled itself yet; it must not run on
    // beside the new one. The step keeps the sign the last wobble left it with.
    if (mWobbleTimer) {
        mWobbleTimer->invalidate();
    }
    QPointer<ScreenModes> self(this);
    mWobbleTimer = RunLoop::main().scheduleTimer(WobbleLoop::kTickSeconds, true, [self](Timer &timer) {
        if (self) {
            self->wobbleTick(&timer);
        } else {
            timer.invalidate();
        }
    });
    emit changed();
}

void ScreenModes::stopWobble()
{
    emit sliderHidden();
    mSliderShown = false;
    mWobbleStopped = true; // the timer cancels itself at its next tick
    meltFully();
    setWobbleFrame(nullptr);
    emit changed();
}

void ScreenModes::wobbleTick(Timer *timer)
{
    if (mWobbleStopped) {
        timer->invalidate();
        if (mWobbleTimer.get() == timer) {
            mWobbleTimer.reset();
        }
        return;
    }

    const float speed = engine() ? engine()->animationSpeed() : 0.0f;
    const float s = f32(mStep * static_cast<double>(speed));
    const float c = mPosition;
    float p = s + c;
    const float q = s + p;
    const float o = p - s;

    // The undo item flickers between two frames as the position passes the marks 0, 0.1, ...,
    // 1.1; the mark adds up in single precision, so 1.2 itself is never reached. Of several
    // matching marks the last one's frame is the one that shows.
    const char *frame = nullptr;
    float t = 0.0f;
    while (static_cast<double>(t) <= 1.2) {
        if ((static_cast<double>(p) - mStep < static_cast<double>(t) && t < q) || (o > t && t > q)) {
            frame = "camera_roll_1b.png";
        } else {
            t += 0.1f;
            if ((o < t && t < q) || (o > t && t > q)) {
                frame = "camera_roll_2b.png";
            }
        }
        t += 0.1f;
    }
    if (frame) {
        setWobbleFrame(frame);
    }

    if (p > 1.0f) {
        p = 1.0f;
        mStep = -mStep;
    } else if (p < 0.0f) {
        p = 0.0f;
        mStep = -mStep;
    }

    // The slider pins its value to 0..1; a position that is not a number reads as 0.
    if (std::isnan(p)) {
        p = 0.0f;
    }
    mPosition = p;
    emit positionChanged(p);
    if (engine()) {
        engine()->setAnimationValue(p);
    }
    if (frame) {
        emit changed();
    }
}

void ScreenModes::positionMovedByHand(float position)
{
    mWobbleStopped = true;
    mPosition = position;
    if (engine()) {
        engine()->setAnimationValue(position);
    }
}

void ScreenModes::undoItemPressed()
{
    if (mSliderShown || !mWobbleStopped) {
        stopWobble();
        return;
    }
    if (waveMode()) {
        return;
    }
    if (engine()) {
        engine()->setUndo(!engine()->undo());
    }
    mBrushShownAsReset = false;
    setWobbleFrame(nullptr);
    emit changed();
}

void ScreenModes::setWaveMode(bool on)
{
    if (engine()) {
        engine()->setAccelerometerMode(on);
    }
    if (waveMode()) {
        // Tilting the phone turns it: wave mode always locks the rotation; ending it leaves the
        // lock as it is.
        mRotationLocked = true;
        mDocument.flowStarted();
    } else {
        mDocument.flowEnded();
    }
    setWobbleFrame(nullptr);
    emit changed();
    emit turnStateChanged();
}

void ScreenModes::waveKnobPressed()
{
    if (restoreRunning()) {
        emit changed(); // the click toggled the look; the mode stays
        return;
    }
    setWaveMode(!waveMode());
}

void ScreenModes::turnKnobPressed()
{
    if (waveMode()) {
        emit changed(); // the click toggled the look; wave mode keeps the lock on
        return;
    }
    mRotationLocked = !mRotationLocked;
    emit changed();
    emit turnStateChanged();
}

void ScreenModes::startRestore()
{
    if (mRestoreTimer) {
        return;
    }
    QPointer<ScreenModes> self(this);
    mRestoreTimer = RunLoop::main().scheduleTimer(kRestoreInterval, true, [self](Timer &timer) {
        if (self) {
            self->restoreTick(&timer);
        } else {
            timer.invalidate();
        }
    });
    emit sliderHidden();
    mSliderShown = false;
    // A running wobble stops at its next tick; the glide starts where it left the picture.
    mWobbleStopped = true;
    mBrushShownAsReset = true;
    setWobbleFrame(nullptr);
    emit changed();
}

void ScreenModes::restoreTick(Timer *timer)
{
    const float v = engine() ? engine()->animationValue() : 0.0f;
    const float t = (1.0f - v) + 1.0f;
    const float w = f32(static_cast<double>(v) + static_cast<double>(t) * kRestoreStep);
    if (!(static_cast<double>(w) < kRestoreEnd)) {
        if (engine()) {
            engine()->setAnimationValue(w);
        }
        return;
    }
    // At rest: the melt is undone, as one step of the history.
    if (engine()) {
        engine()->undoImage();
    }
    mDocument.recordStep(UndoHistory::kRestore);
    emit sliderHidden();
    mSliderShown = false;
    meltFully();
    if (timer) {
        timer->invalidate();
    }
    mRestoreTimer.reset();
    mBrushShownAsReset = false;
    setWobbleFrame(nullptr);
    emit changed();
}

void ScreenModes::bringToRest()
{
    setWaveMode(false);
    // A hidden slider has nothing to fade (and a window not shown yet nothing to snapshot).
    if (mSliderShown) {
        emit sliderHidden();
        mSliderShown = false;
    }
    meltFully();
    // A running wobble stops itself at its next tick.
    mWobbleStopped = true;
    if (mRestoreTimer) {
        // The restore is abandoned where it is; the mesh keeps its melted positions.
        mRestoreTimer->invalidate();
        mRestoreTimer.reset();
    }
    mBrushShownAsReset = false;
    setWobbleFrame(nullptr);
    emit changed();
}

void ScreenModes::stopTimers()
{
    mWobbleStopped = true;
    for (auto *timer : {mWobbleTimer.get(), mRestoreTimer.get()}) {
        if (timer) {
            timer->invalidate();
        }
    }
    mRestoreTimer.reset();
}
