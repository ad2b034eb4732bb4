// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's history and autosave: one step per finished gesture, stretch of flow,
// restore and picture; undo and redo to the exact grid; the melt written to the melt-state
// files on a thread of its own shortly after each step, and once a second while it flows.
#include "Classes/app/GoopixViewController.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "Classes/engine/tools/MeltingProtectTool.h"
#include "Classes/engine/tools/MeltingSwirlTool.h"
#include "Classes/engine/tools/MeltingUndoTool.h"
#include "Classes/engine/tools/MeltingZoomTool.h"
#include "Classes/view/EAGLView.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentWriteQueue.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/EAGLContext.h"
#include "platform/ui/LocalizedStrings.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <mutex>

#include <typeinfo>

namespace {

const QString kMeshFile = QStringLiteral("mesh_data.dat");
// The melt is written at most this often, so a long flow costs one small write a second.
constexpr double kAutosaveInterval = 1.0;
// A kept photo larger than this is not held in memory for undoing a new picture.
constexpr qint64 kMaxKeptPhotoInHistory = UndoHistory::kDefaultBudget / 2;
// The files of a new picture wait for its first frame, but never longer than this.
constexpr int kLongestWriteHoldMs = 500;

enum ToolBit : unsigned { kMove = 1, kZoom = 2, kSwirl = 4, kBrush = 8, kProtect = 16 };

unsigned toolBit(const MeltingTool *tool)
{
    if (!tool) {
        return 0;
    }
    const std::type_info &type = typeid(*tool);
    if (type == typeid(MeltingMoveTool)) {
        return kMove;
    }
    if (type == typeid(MeltingZoomTool)) {
        return kZoom;
    }
    if (type == typeid(MeltingSwirlTool)) {
        return kSwirl;
    }
    if (type == typeid(MeltingProtectTool)) {
        return kProtect;
    }
    return type == typeid(MeltingUndoTool) ? unsigned(kBrush) : 0u;
}

UndoHistory::Step gestureStep(unsigned tools)
{
    switch (tools) {
    case kMove: return UndoHistory::Step::Drag;
    case kZoom: return UndoHistory::Step::Bulge;
    case kSwirl: return UndoHistory::Step::Swirl;
    case kBrush: return UndoHistory::Step::Brush;
    case kProtect: return UndoHistory::Step::Protect;
    default: return UndoHistory::Step::Gesture;
    }
}

} // namespace

struct GoopixViewController::AutosaveTally {
    std::mutex mutex;
    quint64 written = 0;
    quint64 failed = 0;
    QString lastError;
};

QString GoopixViewController::stepName(UndoHistory::Step step)
{
    switch (step) {
    case UndoHistory::Step::Drag: return tr("Drag");
    case UndoHistory::Step::Bulge: return tr("Bulge or Pinch");
    case UndoHistory::Step::Swirl: return tr("Swirl");
    case UndoHistory::Step::Brush: return tr("Brush Stroke");
    case UndoHistory::Step::Gesture: return tr("Gesture");
    case UndoHistory::Step::Flow: return tr("Flow");
    case UndoHistory::Step::Restore: return tr("Restore");
    case UndoHistory::Step::NewPicture: return tr("New Picture");
    case UndoHistory::Step::OpenMelt: return tr("Open Melt");
    case UndoHistory::Step::Protect: return tr("Protect");
    }
    return QString();
}

QString GoopixViewController::undoText() const
{
    const auto step = mHistory.undoStep();
    return step ? tr("&Undo %1").arg(stepName(*step)) : tr("&Undo");
}

QString GoopixViewController::redoText() const
{
    const auto step = mHistory.redoStep();
    return step ? tr("&Redo %1").arg(stepName(*step)) : tr("&Redo");
}

bool GoopixViewController::canUndo() const
{
    // While it flows, the flow so far is what undo takes back.
    const UndoHistory::State *now = mHistory.current();
    return mHistory.undoCount() > 0 || (mFlowActive && mMelter && now && !mMelter->gridEquals(now->grid));
}

bool GoopixViewController::canRedo() const { return mHistory.redoCount() > 0 && !mFlowActive; }

void GoopixViewController::setUpHistory()
{
    mAutosave = std::make_shared<AutosaveTally>();
    connect(glView, &EAGLView::touchesWereBegun, this, &GoopixViewController::gestureTouchesBegun);
    connect(glView, &EAGLView::touchesWereAllEnded, this, &GoopixViewController::gestureTouchesEnded);
}

void GoopixViewController::tearDownHistory()
{
    // The render view still hides (and so lifts its fingers) while QWidget takes the screen
    // down, after this object has stopped being a controller: it must not call back into it.
    glView->disconnect(this);
    for (auto *timer : {mAutosaveTimer.get(), mFlowSaveTimer.get()}) {
        if (timer) {
            timer->invalidate();
        }
    }
    mAutosaveTimer.reset();
    mFlowSaveTimer.reset();
    DocumentWriteQueue::shared().finish(); // the writes in flight
    mAutosave.reset();
    // The engines it holds give their textures back while the view's context is still there.
    if (glView && glView->context()) {
        EAGLContext::setCurrentContext(glView->context().get());
    }
    mHistory.reset(nullptr);
}

void GoopixViewController::installEngine(std::shared_ptr<Goopix> engine)
{
    if (!engine) {
        return;
    }
    holdWritesUntilShown();
    if (mMelter) {
        // The flow timer would keep the old engine running behind the new one.
        setAccelerometerModus(false);
        mMelter->resetTouches();
        mMelter->removeObserver(mSpeedObserver);
        mSpeedObserver = 0;
        // The photo kept for it goes with it into the history, unless it alone would fill it;
        // the engine then comes back with its texture only. The parts are read on the write
        // queue after the photo's own writes, so the new picture never waits for them.
        const QFileInfo keptFile(DocumentsDirectory::filePath(DocumentsDirectory::path(), QLatin1String(KeptPhoto::kDataFile)));
        const qint64 keptBytes = keptFile.size() <= kMaxKeptPhotoInHistory ? keptFile.size() : 0;
        mMelter->setKeptParts(KeptPhoto::partsLater(kMaxKeptPhotoInHistory), keptBytes);
    }
    mGestureActive = false;
    mMelter = std::move(engine);
    mSpeedObserver = mMelter->addObserver("animationSpeed", [this](const char *keyPath, float) {
        observeValueForKeyPath(keyPath, mMelter.get());
    });
    mMelter->setSaveFailureHandler([this](const QString &reason) {
        showFailure(LocalizedStrings::text(QStringLiteral("The picture could not be kept for the next start.")), reason);
    });
    setResourceImage(undoButton, mMelter->undo() ? QStringLiteral("undo_b.png") : QStringLiteral("undo_a.png"));
    glView->setMelter(mMelter);
}

void GoopixViewController::openMelt(std::shared_ptr<Goopix> engine)
{
    if (!engine) {
        return;
    }
    installEngine(std::move(engine));
    // Its texture is in memory only; the melt-state files must hold it before the grid.
    restoreKeptPhoto(mMelter->textureDirectory());
    recordStep(UndoHistory::Step::OpenMelt);
}

void GoopixViewController::restoreKeptPhoto(const PropertyList &textureFile)
{
    // The texture file and the kept photo go to the disk together, as a new picture's do.
    std::weak_ptr<Goopix> engine = mMelter;
    KeptPhoto::restore(mMelter->keptParts(), textureFile,
                       DocumentWriteQueue::failureOnInterfaceThread([engine](const QString &error) {
        if (const std::shared_ptr<Goopix> shown = engine.lock()) {
            shown->saveFailed(error);
        }
    }));
    // On its way to disk; the engine need not hold a second copy while it is shown.
    mMelter->setKeptParts(nullptr, 0);
}

void GoopixViewController::gestureTouchesBegun()
{
    if (!mMelter) {
        return;
    }
    if (!mGestureActive) {
        mGestureActive = true;
        mGestureTools = 0;
    }
    mGestureTools |= toolBit(mMelter->meltingTool());
}

void GoopixViewController::gestureTouchesEnded()
{
    if (!mGestureActive) {
        return;
    }
    mGestureActive = false;
    if (mFlowActive) {
        // Part of the stretch of flow, which is one step; the melt is still kept safe.
        autosaveSoon();
        return;
    }
    recordStep(gestureStep(mGestureTools));
}

void GoopixViewController::recordStep(UndoHistory::Step step)
{
    if (!mMelter) {
        return;
    }
    if (mHistory.isEmpty()) {
        mHistory.reset(mMelter);
        emit historyChanged();
        return;
    }
    if (mHistory.record(step, mMelter)) {
        autosaveSoon();
        emit historyChanged();
    }
}

void GoopixViewController::flowStarted()
{
    if (mFlowActive) {
        return;
    }
    mFlowActive = true;
    QPointer<GoopixViewController> self(this);
    mFlowSaveTimer = RunLoop::main().scheduleTimer(kAutosaveInterval, true, [self](Timer &timer) {
        if (self) {
            self->autosaveSoon();
        } else {
            timer.invalidate();
        }
    });
    emit historyChanged();
}

void GoopixViewController::flowEnded()
{
    if (!mFlowActive) {
        return;
    }
    mFlowActive = false;
    if (mFlowSaveTimer) {
        mFlowSaveTimer->invalidate();
        mFlowSaveTimer.reset();
    }
    recordStep(UndoHistory::Step::Flow);
    emit historyChanged();
}

bool GoopixViewController::undoLastStep()
{
    if (undoTimer || !mMelter) {
        return false; // the glide back is a step of its own once it has ended
    }
    if (mFlowActive) {
        // Undo takes back the flow so far: it stops, and that stretch is the step.
        setAccelerometerModus(false);
    }
    if (mGestureActive) {
        mMelter->resetTouches();
        gestureTouchesEnded();
    }
    const UndoHistory::State *state = mHistory.undo();
    if (!state) {
        return false;
    }
    showHistoryState(*state);
    emit stepUndone();
    emit historyChanged();
    return true;
}

bool GoopixViewController::redoNextStep()
{
    if (undoTimer || !mMelter || mFlowActive) {
        return false;
    }
    if (mGestureActive) {
        mMelter->resetTouches();
        gestureTouchesEnded();
    }
    const UndoHistory::State *state = mHistory.redo();
    if (!state) {
        return false;
    }
    showHistoryState(*state);
    emit stepRedone();
    emit historyChanged();
    return true;
}

void GoopixViewController::showHistoryState(const UndoHistory::State &state)
{
    if (state.engine != mMelter) {
        installEngine(state.engine);
        // The texture file follows the picture on screen; a picture whose texture is not made
        // yet writes it itself at the next frame.
        restoreKeptPhoto(mMelter->textureDirectory());
    }
    mMelter->restoreGrid(state.grid);
    mMelter->setFreedom(state.freedom);
    autosaveSoon();
}

void GoopixViewController::autosaveSoon()
{
    if (mAutosaveTimer || !mAutosave) {
        return; // one is on its way and will take the newest grid
    }
    const double wait = mLastAutosave + kAutosaveInterval - RunLoop::main().mediaTime();
    if (wait <= 0.0) {
        autosaveNow();
        return;
    }
    QPointer<GoopixViewController> self(this);
    mAutosaveTimer = RunLoop::main().scheduleTimer(wait, false, [self](Timer &) {
        if (self) {
            self->mAutosaveTimer.reset();
            self->autosaveNow();
        }
    });
}

void GoopixViewController::autosaveNow()
{
    if (!mMelter || !mAutosave) {
        return;
    }
    mLastAutosave = RunLoop::main().mediaTime();
    // The last autosave failed: the user hears of it once, until one succeeds again.
    QString failure;
    {
        std::lock_guard lock(mAutosave->mutex);
        failure = mAutosave->lastError;
    }
    if (failure.isEmpty()) {
        mAutosaveFailureShown = false;
    } else if (!mAutosaveFailureShown) {
        mAutosaveFailureShown = true;
        showFailure(LocalizedStrings::text(QStringLiteral("The melt could not be saved.")), failure);
    }
    if (mMelter->gridIsFinite()) {
        writeLater(kMeshFile, mMelter->createMeshDirectory());
    }
}

void GoopixViewController::writeLater(const QString &name, PropertyList data)
{
    if (!mAutosave) {
        return;
    }
    // The tally outlives this screen while the write is on its way.
    DocumentStore::writeDataToFileLater(name, std::move(data), {}, [tally = mAutosave](bool written, const QString &error) {
        std::lock_guard lock(tally->mutex);
        ++tally->written;
        tally->failed += written ? 0 : 1;
        tally->lastError = written ? QString() : error;
    });
}

void GoopixViewController::holdWritesUntilShown()
{
    // A new picture's files (its texture, the photo kept at full resolution, the melt) and the
    // previous photo's parts for the history wait, in order, until its first frame is on screen.
    DocumentWriteQueue::shared().hold();
    connect(glView, &EAGLView::framePresented, this, [] { DocumentWriteQueue::shared().release(); },
            Qt::SingleShotConnection);
    QTimer::singleShot(kLongestWriteHoldMs, this, [] { DocumentWriteQueue::shared().release(); });
}

void GoopixViewController::flushAutosave() { DocumentWriteQueue::shared().finish(); }

quint64 GoopixViewController::autosavesWritten() const
{
    if (!mAutosave) {
        return 0;
    }
    std::lock_guard lock(mAutosave->mutex);
    return mAutosave->written;
}

quint64 GoopixViewController::autosavesFailed() const
{
    if (!mAutosave) {
        return 0;
    }
    std::lock_guard lock(mAutosave->mutex);
    return mAutosave->failed;
}
