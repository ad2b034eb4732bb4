// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's taps, the undo dialog and the restore glide.
#include "Classes/app/GoopixViewController.h"

#include "Classes/app/SharingFlow.h"

#include "Classes/engine/Goopix.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/Vibration.h"

#include <QAction>
#include <QPointer>

namespace {
constexpr double kDoubleTapTime = 0.2;
} // namespace

void GoopixViewController::mainViewUnpressed()
{
    const double now = RunLoop::main().mediaTime();
    const double previous = lastPushTime;
    // Stored whether or not the pair counts, so a third quick tap pairs with the second: taps at
    // 10.0, 10.1 and 10.2 switch the bars and switch them back.
    lastPushTime = now;
    if (now - previous < kDoubleTapTime) {
        hideBars(!barsHidden);
    }
}

void GoopixViewController::presentUndoDialog()
{
    // One dialog at a time: replacing the pointer would destroy the one on screen.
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
    // Alerts other than the undo dialog, a null one included, belong to the sharing flow.
    if (alert && alert == undoDialog.get()) {
        // "No" is the cancel button at index 0, so any other index accepts.
        acceptedUndo(buttonIndex != 0);
        // Destroys the alert, so it must not be touched afterwards, and lets presentUndoDialog
        // open a new one.
        undoDialog.reset();
        return;
    }
    mSharing->alertViewDidDismissWithButtonIndex(alert, buttonIndex);
}

void GoopixViewController::acceptedUndo(bool accepted)
{
    if (accepted) {
        // Only starts the glide; undoTimerFired moves it on, and undoLastStep and redoNextStep
        // refuse while it runs.
        mModes->startRestore();
    }
}

void GoopixViewController::undoTimerFired(Timer *timer) { mModes->restoreTick(timer); }
