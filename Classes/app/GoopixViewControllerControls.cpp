// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's shake and animation controls: the gravity filter and the shake detector, the
// wave and turn knobs, the wobble with the undo item's flicker, and the speed bars.
#include "Classes/app/GoopixViewController.h"

#include "Classes/engine/Float32.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/WobbleLoop.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/FadeAnimator.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kFilteringFactor = 0.1f;
constexpr double kWobbleInterval = WobbleLoop::kTickSeconds;
constexpr double kSpeedBarsShown = 1.4;
constexpr double kSpeedBarsFade = 0.7;
constexpr double kSpeedBarsAlpha = 0.4;

// The slider holds the wobble position as a float between 0 and 1; a QSlider counts in integers,
// so the exact value rides along on the slider and the integer only draws it.
constexpr const char *kSliderValue = "sliderValue";

double sliderScale(const QSlider *slider) { return static_cast<double>(slider->maximum() - slider->minimum()); }

float sliderValue(const QSlider *slider)
{
    if (!slider) {
        return 0.0f;
    }
    const QVariant exact = slider->property(kSliderValue);
    const int drawn = slider->minimum() + static_cast<int>(std::lround(exact.toFloat() * sliderScale(slider)));
    if (exact.isValid() && drawn == slider->value()) {
        return exact.toFloat();
    }
    // Moved by hand since: the integer is the value.
    return f32((slider->value() - slider->minimum()) / sliderScale(slider));
}

// Like the phone's slider: values outside 0..1 are pinned to the ends. Setting the value in code
// is not a move by the user, so the value-changed action stays quiet.
void setSliderValue(QSlider *slider, float value)
{
    if (!slider) {
        return;
    }
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    slider->setProperty(kSliderValue, value);
    const QSignalBlocker quiet(slider);
    slider->setValue(slider->minimum() + static_cast<int>(std::lround(value * sliderScale(slider))));
}

} // namespace

void GoopixViewController::accelerometerDidAccelerate(Accelerometer *, const AccelerationSample &sample)
{
    // Gravity filter: the weight of the old value is formed from the float factor in double.
    if (melter()) {
        Vertex orientation = melter()->orientation();
        const double factor = static_cast<double>(kFilteringFactor);
        const double keep = 1.0 - factor;
        orientation.x = f32(static_cast<double>(orientation.x) * keep + sample.x * factor);
        orientation.y = f32(static_cast<double>(orientation.y) * keep + sample.y * factor);
        melter()->setOrientation(orientation);
    }

    // In wave mode tilting is the point, and a picker or a page owns the screen.
    if ((melter() && melter()->accelerometerMode()) || !isMainScreenShowing()) {
        return;
    }

    if (mShakeDetector.addSample(sample)) {
        presentUndoDialog();
    }
}

void GoopixViewController::setAccelerometerModus(bool on)
{
    if (melter()) {
        melter()->setAccelerometerMode(on);
    }
    if (melter() && melter()->accelerometerMode()) {
        setResourceImage(rotationProtectorButton, QStringLiteral("TurnKnob_on.png"));
        rotationProtection = true;
        setResourceImage(undoButton, QStringLiteral("undo_c.png"));
        setResourceImage(accelerometerButton, QStringLiteral("WaveKnob_on.png"));
        mDocument->flowStarted();
    } else {
        mDocument->flowEnded();
        setResourceImage(undoButton, melter() && melter()->undo() ? QStringLiteral("undo_b.png")
                                                                : QStringLiteral("undo_a.png"));
        setResourceImage(accelerometerButton, QStringLiteral("WaveKnob_off.png"));
    }
    showKnobStates();
    emit turnStateChanged();
}

void GoopixViewController::accelerometerButtonPressed()
{
    if (undoTimer) {
        showKnobStates(); // the click toggled the look; the mode stays
        return;
    }
    setAccelerometerModus(!(melter() && melter()->accelerometerMode()));
}

void GoopixViewController::rotationProtectorButtonPressed() { rotationProtectorButtonPressed(rotationProtectorButton); }

void GoopixViewController::rotationProtectorButtonPressed(QAbstractButton *sender)
{
    if (melter() && melter()->accelerometerMode()) {
        showKnobStates(); // the click toggled the look; wave mode keeps the lock on
        return;
    }
    rotationProtection = !rotationProtection;
    if (sender) {
        setResourceImage(sender, rotationProtection ? QStringLiteral("TurnKnob_on.png")
                                                    : QStringLiteral("TurnKnob_off.png"));
    }
    showKnobStates();
    emit turnStateChanged();
}

void GoopixViewController::animationButtonPressed()
{
    if (animationSlider->isHidden() && mWobbleStopped) {
        if (melter()) {
            melter()->setAnimationValue(1.0f);
        }
        setSliderValue(animationSlider, 1.0f);
        if (melter()) {
            melter()->setAnimationMode(true);
        }
        mWobbleStopped = false;
        // A timer stopped less than a tick ago has not cancelled itself yet; it must not run on
        // beside the new one.
        if (animationTimer) {
            animationTimer->invalidate();
        }
        QPointer<GoopixViewController> self(this);
        animationTimer = RunLoop::main().scheduleTimer(kWobbleInterval, true, [self](Timer &timer) {
            if (self) {
                self->animationTimerFired(&timer);
            } else {
                timer.invalidate();
            }
        });
        showKnobStates();
        return;
    }

    showAnimationSlider(false);
    mWobbleStopped = true; // the timer cancels itself at its next tick
    animationSlider->hide();
    if (melter()) {
        melter()->setAnimationValue(1.0f);
        melter()->setAnimationMode(false);
    }
    if (melter() && melter()->accelerometerMode()) {
        setResourceImage(undoButton, QStringLiteral("undo_c.png"));
    } else {
        setResourceImage(undoButton, melter() && melter()->undo() ? QStringLiteral("undo_b.png")
                                                                : QStringLiteral("undo_a.png"));
    }
    showKnobStates();
}

void GoopixViewController::pushedUndo() { pushedUndo(undoButton); }

void GoopixViewController::pushedUndo(QAction *sender)
{
    if (!(mWobbleStopped && animationSlider->isHidden())) {
        animationButtonPressed();
        return;
    }
    if (melter() && melter()->accelerometerMode()) {
        return;
    }
    if (melter()) {
        melter()->setUndo(!melter()->undo());
    }
    if (sender) {
        setResourceImage(sender, melter() && melter()->undo() ? QStringLiteral("undo_b.png")
                                                            : QStringLiteral("undo_a.png"));
    }
}

void GoopixViewController::animationTimerFired(Timer *timer)
{
    if (mWobbleStopped) {
        timer->invalidate();
        if (animationTimer.get() == timer) {
            animationTimer.reset();
        }
        return;
    }

    const float speed = melter() ? melter()->animationSpeed() : 0.0f;
    const float s = f32(animationStep * static_cast<double>(speed));
    const float c = sliderValue(animationSlider);
    float p = s + c;
    const float q = s + p;
    const float o = p - s;

    // The undo item flickers between two frames as the position passes the marks 0, 0.1, ...,
    // 1.1; the mark adds up in single precision, so 1.2 itself is never reached. Of several
    // matching marks the last one's frame is the one that shows.
    const char *frame = nullptr;
    float t = 0.0f;
    while (static_cast<double>(t) <= 1.2) {
        if ((static_cast<double>(p) - animationStep < static_cast<double>(t) && t < q) || (o > t && t > q)) {
            frame = "camera_roll_1b.png";
        } else {
            t += 0.1f;
            if ((o < t && t < q) || (o > t && t > q)) {
                frame = "camera_roll_2b.png";
            }
        }
        t += 0.1f;
    }
    if (frame && undoButton->property("resourceName").toString() != QLatin1String(frame)) {
        setResourceImage(undoButton, QLatin1String(frame));
    }

    if (p > 1.0f) {
        p = 1.0f;
        animationStep = -animationStep;
    } else if (p < 0.0f) {
        p = 0.0f;
        animationStep = -animationStep;
    }

    setSliderValue(animationSlider, p);
    if (melter()) {
        melter()->setAnimationValue(sliderValue(animationSlider));
    }
}

void GoopixViewController::animationSliderMoved()
{
    mWobbleStopped = true;
    FadeAnimator::setAlpha(animationSlider, 1.0);
    animationSlider->setAttribute(Qt::WA_OpaquePaintEvent, true);
    if (melter()) {
        melter()->setAnimationValue(sliderValue(animationSlider));
    }
}

void GoopixViewController::observeValueForKeyPath(const char *keyPath, Goopix *)
{
    if (keyPath && std::strcmp(keyPath, "animationSpeed") == 0) {
        showSpeedBars();
    }
}

void GoopixViewController::showSpeedBars()
{
    if (speedViewTimer) {
        speedViewTimer->invalidate();
    }
    QPointer<GoopixViewController> self(this);
    speedViewTimer = RunLoop::main().scheduleTimer(kSpeedBarsShown, false, [self](Timer &timer) {
        if (self) {
            self->hideSpeedBars(&timer);
        }
    });

    if (FadeAnimator::alpha(speedView) == 0.0) {
        FadeAnimator::animateAlpha(speedView, kSpeedBarsAlpha, kSpeedBarsFade);
    }

    const float x = (melter() ? melter()->animationSpeed() : 0.0f) * 7.6f;
    const int k = static_cast<int>(x);
    const float f = x - static_cast<float>(k);
    const int count = static_cast<int>(mSpeedbars.size());
    for (QLabel *bar : mSpeedbars) {
        FadeAnimator::setAlpha(bar, 0.0);
    }
    for (int i = 0; i < std::min(k, count); ++i) {
        FadeAnimator::setAlpha(mSpeedbars[static_cast<size_t>(i)], 1.0);
    }
    if (k >= 0 && k < count) {
        FadeAnimator::setAlpha(mSpeedbars[static_cast<size_t>(k)], f);
    }
}

void GoopixViewController::hideSpeedBars(Timer *)
{
    speedViewTimer.reset();
    if (FadeAnimator::alpha(speedView) > 0.0) {
        FadeAnimator::animateAlpha(speedView, 0.0, kSpeedBarsFade);
    }
}
