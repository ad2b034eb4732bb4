// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/document/MeltDocument.h"

#include "Classes/document/DocumentView.h"
#include "Classes/document/MeltAutosave.h"
#include "Classes/document/UndoHistoryFile.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeltFile.h"
#include "Classes/engine/MeltStateStore.h"
#include "Classes/engine/tools/MeltingTool.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentWriteQueue.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

#include <QFileInfo>
#include <QPointer>

#include <cstdio>
#include <cstring>

namespace {
// A kept photo larger than this is not held in memory for undoing a new picture.
constexpr qint64 kMaxKeptPhotoInHistory = UndoHistory::kDefaultBudget / 2;
} // namespace

MeltDocument::MeltDocument(DocumentView *view, QObject *parent)
    : QObject(parent), mView(view), mAutosave(new MeltAutosave(view, [this] { return mEngine; }, this))
{
    connect(mAutosave, &MeltAutosave::failedToSave, this, [this](const QString &reason) {
        emit failed(QStringLiteral("The melt could not be saved."), reason);
    });
    // The history follows the grid it ends at; a failure is logged by the store, and the next
    // start then finds an older history, which it takes up only when it still fits.
    mAutosave->setAfterGrid([this] {
        if (std::optional<PropertyList> history = historyToKeep()) {
            DocumentStore::writeDataToFileLater(DocumentStore::Folder::State, MeltStateStore::historyFile(),
                                                std::move(*history));
        }
    });
}

MeltDocument::~MeltDocument() { close(); }

void MeltDocument::close()
{
    if (mFlowSaveTimer) {
        mFlowSaveTimer->invalidate();
        mFlowSaveTimer.reset();
    }
    mAutosave->shutDown();
    if (mEngine) {
        mEngine->setAccelerometerMode(false); // the flow timer would keep the engine alive
        if (mSpeedObserver) {
            mEngine->removeObserver(mSpeedObserver);
            mSpeedObserver = 0;
        }
    }
    if (mView) {
        mView->makeContextCurrent();
    }
    mHistory.reset(nullptr);
    mEngine.reset();
}

void MeltDocument::setInterfaceOrientationSource(const InterfaceOrientationSource *source)
{
    mOrientationSource = source;
    if (mEngine) {
        mEngine->setInterfaceOrientationSource(source);
    }
}

void MeltDocument::bringToRest(Goopix &engine)
{
    engine.resetTouches();
    engine.setAccelerometerMode(false);
    engine.setAnimationMode(false);
    engine.setAnimationValue(1.0f);
}

void MeltDocument::install(std::shared_ptr<Goopix> engine)
{
    if (!engine) {
        return;
    }
    mAutosave->holdUntilShown();
    // The screen stops its wobble, the restore glide and wave mode (which ends a flow as a step
    // of the engine that flowed) before anything changes hands.
    emit engineArriving();
    if (mEngine) {
        bringToRest(*mEngine);
        mEngine->removeObserver(mSpeedObserver);
        mSpeedObserver = 0;
        mEngine->setInterfaceOrientationSource(nullptr);
        // The photo kept for it goes with it into the history, unless it alone would fill it;
        // the engine then comes back with its texture only. The parts are read on the write
        // queue after the photo's own writes, so the new picture never waits for them.
        const QFileInfo keptFile(DocumentsDirectory::filePath(DocumentsDirectory::path(), MeltStateStore::keptPhotoData()));
        const qint64 keptBytes = keptFile.size() <= kMaxKeptPhotoInHistory ? keptFile.size() : 0;
        mEngine->setKeptParts(KeptPhoto::partsLater(kMaxKeptPhotoInHistory), keptBytes);
    }
    mGestureActive = false;
    mEngine = std::move(engine);
    bringToRest(*mEngine);
    mEngine->setInterfaceOrientationSource(mOrientationSource);
    mSpeedObserver = mEngine->addObserver("animationSpeed", [this](const char *, float) { emit speedChanged(); });
    mEngine->setSaveFailureHandler([this](const QString &reason) {
        emit failed(QStringLiteral("The picture could not be kept for the next start."), reason);
    });
    if (mView) {
        mView->showEngine(mEngine);
    }
    emit engineChanged();
}

void MeltDocument::newPicture(const Image &image, KeptPhoto::Source kept)
{
    std::shared_ptr<Goopix> engine = Goopix::initWithView(mView ? mView->engineView() : nullptr, image);
    engine->setKeptSource(std::move(kept));
    install(std::move(engine));
    recordStep(UndoHistory::kNewPicture);
}

bool MeltDocument::restoreAtLaunch(const PropertyList &savedData)
{
    std::shared_ptr<Goopix> engine = Goopix::initWithView(mView ? mView->engineView() : nullptr, savedData);
    if (!engine) {
        return false;
    }
    install(std::move(engine));
    // The melt found at launch is where the history starts, unless the history kept with it
    // goes on.
    mHistory.reset(mEngine);
    mHistoryRevisionKept = mHistory.revision();
    adoptKeptHistory();
    emit historyChanged();
    return true;
}

const QByteArray &MeltDocument::textureDigest(const std::shared_ptr<Goopix> &engine)
{
    if (mDigestEngine.lock() != engine) {
        mDigest.clear();
        mDigestEngine.reset();
        const PropertyList *pixels = engine ? engine->textureDirectory().value(QStringLiteral("TextureData")) : nullptr;
        if (pixels && pixels->isData()) {
            mDigest = KeptPhoto::textureDigest(pixels->toData());
            mDigestEngine = engine;
        }
    }
    return mDigest;
}

std::optional<PropertyList> MeltDocument::historyToKeep()
{
    if (!mEngine || mHistory.isEmpty() || mHistory.revision() == mHistoryRevisionKept) {
        return std::nullopt;
    }
    const QByteArray &digest = textureDigest(mEngine);
    if (digest.isEmpty()) {
        return std::nullopt; // a new picture's texture is made at its first frame
    }
    mHistoryRevisionKept = mHistory.revision();
    return UndoHistoryFile::encode(UndoHistoryFile::fromHistory(mHistory, mEngine->columns(), mEngine->rows(), digest));
}

void MeltDocument::adoptKeptHistory()
{
    const std::optional<PropertyList> list =
        DocumentStore::readDataFromFile(DocumentStore::Folder::State, MeltStateStore::historyFile());
    if (!list) {
        return;
    }
    QString error;
    std::optional<UndoHistoryFile::Contents> kept = UndoHistoryFile::decode(*list, &error);
    if (!kept || kept->columns != mEngine->columns() || kept->rows != mEngine->rows() ||
        kept->textureDigest != textureDigest(mEngine)) {
        return; // another melt's, or damaged: the history starts here
    }
    std::vector<UndoHistory::State> states;
    states.reserve(kept->states.size());
    for (UndoHistoryFile::State &state : kept->states) {
        states.push_back(UndoHistory::State{state.step, mEngine, std::move(state.grid), std::move(state.freedom)});
    }
    size_t position = kept->position;
    const UndoHistory::State &current = states[position];
    const bool behind = !mEngine->gridEquals(current.grid) || mEngine->freedom() != current.freedom;
    if (behind) {
        // The grid was saved after the history (a gesture under way, or a stop between the two
        // writes): it is the newest step, and what could be redone from before it goes.
        states.resize(position + 1);
        states.push_back(UndoHistory::State{UndoHistory::kGesture, mEngine, mEngine->gridSnapshot(), mEngine->freedom()});
        ++position;
    }
    if (mHistory.adopt(std::move(states), position) && !behind) {
        mHistoryRevisionKept = mHistory.revision(); // the file holds this history already
    }
}

void MeltDocument::openMelt(std::shared_ptr<Goopix> engine)
{
    if (!engine) {
        return;
    }
    install(std::move(engine));
    // Its texture is in memory only; the melt-state files must hold it before the grid.
    restoreKeptPhoto(mEngine->textureDirectory());
    recordStep(UndoHistory::kOpenMelt);
}

bool MeltDocument::saveMeltFile(const QString &path, QString *error)
{
    if (!mEngine) {
        if (error) {
            *error = tr("There is no melt to save.");
        }
        return false;
    }
    if (mEngine->textureDirectory().count() == 0 && mView) {
        mView->drawNow(); // a new picture's texture is made at its first frame
    }
    MeltFile melt;
    melt.mesh = mEngine->createMeshDirectory();
    melt.texture = mEngine->textureDirectory();
    if (melt.texture.count() == 0) {
        if (error) {
            *error = tr("The picture is not ready yet.");
        }
        return false;
    }
    // The kept photo goes along when it belongs to this very texture.
    if (auto parts = KeptPhoto::parts()) {
        const PropertyList *digest = parts->recipe.value(QStringLiteral("TextureDigest"));
        const PropertyList *pixels = melt.texture.value(QStringLiteral("TextureData"));
        if (digest && pixels && digest->toData() == KeptPhoto::textureDigest(pixels->toData())) {
            melt.photo = std::move(*parts);
        }
    }
    return melt.save(path, error);
}

bool MeltDocument::openMeltFile(const QString &path, QString *error)
{
    const std::optional<MeltFile> melt = MeltFile::load(path, error);
    if (!melt) {
        return false;
    }
    if (mView) {
        mView->makeContextCurrent();
    }
    std::shared_ptr<Goopix> engine = Goopix::initWithView(mView ? mView->engineView() : nullptr, melt->mesh, melt->texture);
    if (!engine) {
        if (error) {
            *error = tr("The melt in this file is damaged.");
        }
        return false;
    }
    if (melt->photo) {
        engine->setKeptParts(std::make_shared<const KeptPhoto::Parts>(*melt->photo), melt->photo->data.size());
    }
    openMelt(std::move(engine));
    return true;
}

void MeltDocument::restoreKeptPhoto(const PropertyList &textureFile)
{
    // The texture file, the kept photo and the grid go to the disk together, as a new picture's
    // do: a kill between them would leave one picture's grid over another's texture.
    std::weak_ptr<Goopix> engine = mEngine;
    const bool withGrid = textureFile.count() > 0 && mEngine->gridIsFinite();
    KeptPhoto::restore(mEngine->keptParts(), textureFile,
                       DocumentWriteQueue::failureOnInterfaceThread([engine](const QString &error) {
        if (const std::shared_ptr<Goopix> shown = engine.lock()) {
            shown->saveFailed(error);
        }
    }), withGrid ? mEngine->createMeshDirectory() : PropertyList());
    // On its way to disk; the engine need not hold a second copy while it is shown.
    mEngine->setKeptParts(nullptr, 0);
}

bool MeltDocument::canUndo() const
{
    // While it flows, the flow so far is what undo takes back.
    const UndoHistory::State *now = mHistory.current();
    return mHistory.undoCount() > 0 || (mFlowActive && mEngine && now && !mEngine->gridEquals(now->grid));
}

bool MeltDocument::canRedo() const { return mHistory.redoCount() > 0 && !mFlowActive; }

bool MeltDocument::undo()
{
    if (!mEngine) {
        return false;
    }
    if (mGestureActive) {
        mEngine->resetTouches();
        gestureEnded();
    }
    const UndoHistory::State *state = mHistory.undo();
    if (!state) {
        return false;
    }
    showState(*state);
    emit historyChanged();
    return true;
}

bool MeltDocument::redo()
{
    if (!mEngine || mFlowActive) {
        return false;
    }
    if (mGestureActive) {
        mEngine->resetTouches();
        gestureEnded();
    }
    const UndoHistory::State *state = mHistory.redo();
    if (!state) {
        return false;
    }
    showState(*state);
    emit historyChanged();
    return true;
}

void MeltDocument::showState(const UndoHistory::State &state)
{
    if (state.engine != mEngine) {
        // The state is copied: bringing the screen to rest may record the flow that was running.
        const std::shared_ptr<Goopix> engine = state.engine;
        const std::vector<Vertex> grid = state.grid;
        const std::vector<float> freedom = state.freedom;
        install(engine);
        mEngine->restoreGrid(grid);
        mEngine->setFreedom(freedom);
        // The texture file follows the picture on screen, with its grid; a picture whose texture
        // is not made yet writes it itself at the next frame.
        restoreKeptPhoto(mEngine->textureDirectory());
    } else {
        mEngine->restoreGrid(state.grid);
        mEngine->setFreedom(state.freedom);
    }
    autosaveSoon();
}

void MeltDocument::recordStep(UndoHistory::Step step)
{
    if (!mEngine) {
        return;
    }
    if (mHistory.isEmpty()) {
        mHistory.reset(mEngine);
        emit historyChanged();
        return;
    }
    if (mHistory.record(step, mEngine)) {
        autosaveSoon();
        emit stepRecorded(step);
        emit historyChanged();
    }
}

void MeltDocument::gestureBegun()
{
    if (!mEngine) {
        return;
    }
    if (!mGestureActive) {
        mGestureActive = true;
        mGestureStep.reset();
        mGestureMixed = false;
    }
    const MeltingTool *tool = mEngine->meltingTool();
    const std::optional<UndoHistory::Step> step = tool ? tool->undoStep() : std::nullopt;
    if (step) {
        mGestureMixed |= mGestureStep && *mGestureStep != *step;
        mGestureStep = step;
    }
}

void MeltDocument::gestureEnded()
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
    recordStep(mGestureStep && !mGestureMixed ? *mGestureStep : UndoHistory::kGesture);
}

void MeltDocument::flowStarted()
{
    if (mFlowActive) {
        return;
    }
    mFlowActive = true;
    QPointer<MeltDocument> self(this);
    mFlowSaveTimer = RunLoop::main().scheduleTimer(MeltAutosave::kInterval, true, [self](Timer &timer) {
        if (self) {
            self->autosaveSoon();
        } else {
            timer.invalidate();
        }
    });
    emit historyChanged();
}

void MeltDocument::flowEnded()
{
    if (!mFlowActive) {
        return;
    }
    mFlowActive = false;
    if (mFlowSaveTimer) {
        mFlowSaveTimer->invalidate();
        mFlowSaveTimer.reset();
    }
    recordStep(UndoHistory::kFlow);
    emit historyChanged();
}

void MeltDocument::autosaveSoon() { mAutosave->soon(); }

void MeltDocument::flushAutosave() { mAutosave->finish(); }

quint64 MeltDocument::autosavesWritten() const { return mAutosave->written(); }

quint64 MeltDocument::autosavesFailed() const { return mAutosave->failed(); }

bool MeltDocument::saveTerminationData(QString *error)
{
    // A background write still on its way must not land after this one.
    mAutosave->cancelPendingAndFinish();
    // A picture not shown yet has no texture on the disk: its grid there would stand on the
    // picture before it, so the melt on the disk stays that one.
    if (!mEngine || mEngine->hasNewImage()) {
        return true;
    }
    const bool saved = mEngine->saveTerminationData(error);
    if (saved) {
        if (std::optional<PropertyList> history = historyToKeep()) {
            QString why;
            if (!DocumentStore::writeDataToFile(DocumentStore::Folder::State, MeltStateStore::historyFile(), *history,
                                                &why)) {
                std::fprintf(stderr, "goopix: the undo history could not be kept: %s\n", qPrintable(why));
            }
        }
    }
    return saved;
}
