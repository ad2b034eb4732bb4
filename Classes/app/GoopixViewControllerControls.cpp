// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's shake and animation controls: the gravity filter and the shake detector, the
// controls that switch the modes (ScreenModes keeps them), the wobble's slider and the speed bars.
#include "Classes/app/GoopixViewController.h"

#include "Classes/engine/Float32.h"
#include "Classes/engine/Goopix.h"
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

void GoopixViewController::setAccelerometerModus(bool on) { mModes->setWaveMode(on); }

void GoopixViewController::accelerometerButtonPressed() { mModes->waveKnobPressed(); }

void GoopixViewController::rotationProtectorButtonPressed() { rotationProtectorButtonPressed(rotationProtectorButton); }

// The knob is the only sender; the modes say what it shows.
void GoopixViewController::rotationProtectorButtonPressed(QAbstractButton *) { mModes->turnKnobPressed(); }

void GoopixViewController::animationButtonPressed() { mModes->animationButtonPressed(); }

void GoopixViewController::pushedUndo() { pushedUndo(undoButton); }

// The undo item is the only sender; the modes say what it shows.
void GoopixViewController::pushedUndo(QAction *) { mModes->undoItemPressed(); }

void GoopixViewController::animationTimerFired(Timer *timer) { mModes->wobbleTick(timer); }

void GoopixViewController::showWobblePosition(float position) { setSliderValue(animationSlider, position); }

void GoopixViewController::animationSliderMoved()
{
    FadeAnimator::setAlpha(animationSlider, 1.0);
    animationSlider->setAttribute(Qt::WA_OpaquePaintEvent, true);
    mModes->positionMovedByHand(sliderValue(animationSlider));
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
