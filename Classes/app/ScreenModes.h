// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Goopix;
class MeltDocument;
class Timer;

// The main screen's modes over the melt: the wobble (and the slider that holds it), the restore
// glide, wave mode, the undo brush and the rotation lock. It switches them as the controls ask
// and is the one place that says what the undo item and the knobs show for the state they are
// in; the screen only shows what pictures() says, whenever changed() is told.
class ScreenModes : public QObject {
    Q_OBJECT
public:
    // What the controls show: the images by name and whether each mode's control is checked.
    struct Pictures {
        QString undoItem;
        QString waveKnob;
        QString turnKnob;
        bool wobbleOn = false;
        bool waveOn = false;
        bool lockOn = true;
        bool operator==(const Pictures &) const = default;
    };

    explicit ScreenModes(MeltDocument &document, QObject *parent = nullptr);
    ~ScreenModes() override;

    Pictures pictures() const;

    // --- The wobble ---
    // The animation button: starts the wobble when none runs and the slider is hidden, else stops.
    void animationButtonPressed();
    // Stops a running wobble (or a held slider) as the animation button does.
    void stopWobble();
    void wobbleTick(Timer *timer);
    // The user moved the slider to `position`: a running wobble stops at its next tick.
    void positionMovedByHand(float position);
    // The screen showed or hid the slider.
    void setSliderShown(bool shown) { mSliderShown = shown; }
    bool sliderShown() const { return mSliderShown; }
    bool wobbleStopped() const { return mWobbleStopped; }
    double wobbleStep() const { return mStep; }
    float wobblePosition() const { return mPosition; }

    // --- The undo item, wave mode, the rotation lock ---
    void undoItemPressed();
    void setWaveMode(bool on);
    void waveKnobPressed();
    void turnKnobPressed();
    bool waveMode() const;
    bool rotationLocked() const { return mRotationLocked; }

    // --- The restore glide ---
    void startRestore();
    void restoreTick(Timer *timer);
    bool restoreRunning() const { return mRestoreTimer != nullptr; }

    // Before a picture source opens or another engine takes over: wave mode ends, the wobble
    // and the restore glide stop where they are, the picture shows fully melted.
    void bringToRest();
    // No timer of the modes runs any more.
    void stopTimers();

signals:
    // The pictures or the checked states may differ: show pictures() again.
    void changed();
    // The slider goes (with its transition).
    void sliderHidden();
    // The wobble moved the slider's position.
    void positionChanged(float position);
    // The rotation lock or wave mode changed.
    void turnStateChanged();

private:
    Goopix *engine() const;
    // The engine's animation ends: the picture fully melted, animation mode off.
    void meltFully();
    void setWobbleFrame(const char *frame);

    MeltDocument &mDocument;
    double mStep;
    float mPosition = 1.0f;
    bool mWobbleStopped = true;
    bool mSliderShown = false;
    bool mRotationLocked = true;
    // The undo item's frame of the wobble's flicker, once a tick has passed a mark; it shows
    // until the next switch of a mode.
    std::optional<QString> mWobbleFrame;
    // From a restore's start the undo item shows the brush as the reset will leave it, off,
    // until the brush is switched.
    bool mBrushShownAsReset = false;
    std::shared_ptr<Timer> mWobbleTimer;
    std::shared_ptr<Timer> mRestoreTimer;
};
