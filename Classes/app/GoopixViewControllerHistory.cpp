// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's history and autosave, as the melt document keeps them: the screen shows the
// steps' names, stops its modes when a new engine arrives and tells of what could not be kept.
#include "Classes/app/GoopixViewController.h"

#include "Classes/engine/Goopix.h"
#include "Classes/view/EAGLView.h"
#include "platform/ui/LocalizedStrings.h"

#include <QAction>

QString GoopixViewController::undoText() const
{
    const auto step = mDocument->undoStep();
    return step ? tr("&Undo %1").arg(step->text()) : tr("&Undo");
}

QString GoopixViewController::redoText() const
{
    const auto step = mDocument->redoStep();
    return step ? tr("&Redo %1").arg(step->text()) : tr("&Redo");
}

bool GoopixViewController::canUndo() const { return mDocument->canUndo(); }

bool GoopixViewController::canRedo() const { return mDocument->canRedo(); }

void GoopixViewController::setUpDocument()
{
    mDocument = std::make_unique<MeltDocument>(glView);
    mDocument->setInterfaceOrientationSource(this);
    mModes = std::make_unique<ScreenModes>(*mDocument);
    connect(mModes.get(), &ScreenModes::changed, this, &GoopixViewController::showModes);
    connect(mModes.get(), &ScreenModes::sliderHidden, this, [this] { showAnimationSlider(false); });
    connect(mModes.get(), &ScreenModes::positionChanged, this, &GoopixViewController::showWobblePosition);
    connect(mModes.get(), &ScreenModes::turnStateChanged, this, &GoopixViewController::turnStateChanged);
    connect(mDocument.get(), &MeltDocument::engineArriving, mModes.get(), &ScreenModes::bringToRest);
    connect(mDocument.get(), &MeltDocument::engineChanged, this, &GoopixViewController::showModes);
    connect(mDocument.get(), &MeltDocument::historyChanged, this, &GoopixViewController::historyChanged);
    connect(mDocument.get(), &MeltDocument::speedChanged, this,
            [this] { observeValueForKeyPath("animationSpeed", melter().get()); });
    connect(mDocument.get(), &MeltDocument::failed, this, [this](const QString &message, const QString &reason) {
        showFailure(LocalizedStrings::text(message), reason);
    });
    connect(glView, &EAGLView::touchesWereBegun, mDocument.get(), &MeltDocument::gestureBegun);
    connect(glView, &EAGLView::touchesWereAllEnded, mDocument.get(), &MeltDocument::gestureEnded);
}

void GoopixViewController::tearDownDocument()
{
    // The render view still hides (and so lifts its fingers) while QWidget takes the screen
    // down, after this object has stopped being a controller: it must not call back into it.
    glView->disconnect(this);
    glView->disconnect(mDocument.get());
    mDocument->disconnect(this);
    mDocument->disconnect(mModes.get());
    mModes->disconnect(this);
    mModes->stopTimers();
    mDocument->close();
}

void GoopixViewController::openMelt(std::shared_ptr<Goopix> engine) { mDocument->openMelt(std::move(engine)); }

bool GoopixViewController::saveMeltFile(const QString &path, QString *error)
{
    return mDocument->saveMeltFile(path, error);
}

bool GoopixViewController::openMeltFile(const QString &path, QString *error)
{
    return mDocument->openMeltFile(path, error);
}

bool GoopixViewController::undoLastStep()
{
    if (mModes->restoreRunning() || !melter()) {
        return false; // the glide back is a step of its own once it has ended
    }
    if (mDocument->flowActive()) {
        // Undo takes back the flow so far: it stops, and that stretch is the step.
        mModes->setWaveMode(false);
    }
    if (!mDocument->undo()) {
        return false;
    }
    emit stepUndone();
    return true;
}

bool GoopixViewController::redoNextStep()
{
    if (mModes->restoreRunning() || !melter()) {
        return false;
    }
    if (!mDocument->redo()) {
        return false;
    }
    emit stepRedone();
    return true;
}

void GoopixViewController::flushAutosave() { mDocument->flushAutosave(); }

quint64 GoopixViewController::autosavesWritten() const { return mDocument->autosavesWritten(); }

quint64 GoopixViewController::autosavesFailed() const { return mDocument->autosavesFailed(); }
