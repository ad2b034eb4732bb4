// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's taps, the undo dialog and the restore glide.
#include "Classes/app/GoopixViewController.h"

#include "Classes/engine/Float32.h"
#include "Classes/engine/Goopix.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/Vibration.h"

#include <QAction>
#include <QPointer>

namespace {
constexpr double kDoubleTapTime = 0.2;
constexpr double kRestoreInterval = 0.04;
constexpr double kRestoreStep = -0.04;
constexpr double kRestoreEnd = 0.01;
} // namespace

void GoopixViewController::mainViewUnpressed()
{
    const double now = RunLoop::main().mediaTime();
    const double previous = lastPushTime;
    lastPushTime = now;
    if (now - previous < kDoubleTapTime) {
        hideBars(!barsHidden);
    }
}

void GoopixViewController::presentUndoDialog()
{
    if (undoDialog) {
        return;
    }
    Vibration::vibrate(this);
    const QString question = LocalizedStrings::text(QStringLiteral("UndoQuestion"));
    const QString yes = LocalizedStrings::text(QStringLiteral("Yes"));
    const QString no = LocalizedStrings::text(QStringLiteral("No"));
    undoDialog = std::make_unique<AlertView>(QString(), question, this, no, QStringList{yes}, this);
    undoDialog->setObserver(mInterfaceObserver);
    undoDialog->show();
    // The dialog takes over the touches in progress.
    if (melter()) {
        melter()->resetTouches();
    }
}

void GoopixViewController::alertViewDidDismissWithButtonIndex(AlertView *alert, int buttonIndex)
{
    if (alert && alert == undoDialog.get()) {
        acceptedUndo(buttonIndex != 0);
        undoDialog.reset();
        return;
    }
    if (alert && alert == uploadCompleteDialog.get()) {
        uploadCompleteDialogDidDismiss(buttonIndex);
    }
}

void GoopixViewController::acceptedUndo(bool accepted)
{
    if (!accepted || undoTimer) {
        return;
    }
    QPointer<GoopixViewController> self(this);
    undoTimer = RunLoop::main().scheduleTimer(kRestoreInterval, true, [self](Timer &timer) {
        if (self) {
            self->undoTimerFired(&timer);
        } else {
            timer.invalidate();
        }
    });
    setResourceImage(undoButton, QStringLiteral("undo_a.png"));
    showAnimationSlider(false);
    mWobbleStopped = true; // a running wobble stops at its next tick; the glide starts where it is
}

void GoopixViewController::undoTimerFired(Timer *timer)
{
    const float v = melter() ? melter()->animationValue() : 0.0f;
    const float t = (1.0f - v) + 1.0f;
    const float w = f32(static_cast<double>(v) + static_cast<double>(t) * kRestoreStep);
    if (static_cast<double>(w) < kRestoreEnd) {
        if (melter()) {
            melter()->undoImage();
        }
        mDocument->recordStep(UndoHistory::Step::Restore);
        setResourceImage(undoButton, QStringLiteral("undo_a.png"));
        showAnimationSlider(false);
        if (melter()) {
            melter()->setAnimationValue(1.0f);
            melter()->setAnimationMode(false);
        }
        showKnobStates();
        if (timer) {
            timer->invalidate();
        }
        undoTimer.reset();
        return;
    }
    if (melter()) {
        melter()->setAnimationValue(w);
    }
}
