// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/UndoHistory.h"
#include "platform/graphics/Image.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class DocumentView;
class Goopix;
class InterfaceOrientationSource;
class MeltAutosave;
class PropertyList;

// The melt on screen as a document: the current engine, its undo history (one step per finished
// gesture, stretch of flow, restore, picture and opened melt), the autosave, the melt files and
// the photo kept for the picture. Every engine that takes over (a new picture from any source,
// an opened melt, undo and redo across pictures, the melt restored at launch) comes in by one
// path: the screen is first told to bring its modes to rest, both engines are left at rest, and
// the view gets the projection the new engine's grid needs.
class MeltDocument : public QObject {
    Q_OBJECT
public:
    explicit MeltDocument(DocumentView *view, QObject *parent = nullptr);
    ~MeltDocument() override;

    const std::shared_ptr<Goopix> &engine() const { return mEngine; }
    const UndoHistory &history() const { return mHistory; }
    // What the engine on screen asks which way the screen is turned (its tilt flow turns so).
    void setInterfaceOrientationSource(const InterfaceOrientationSource *source);

    // --- Arriving pictures ---
    // A new engine for the picture; `kept` is where it came from (none for the start picture).
    // The previous engine stays in the history, so the new picture can be undone.
    void newPicture(const Image &image, KeptPhoto::Source kept = {});
    // The melt saved at the last run; the history starts with it, or goes on from the history
    // kept beside it when that belongs to this melt. False when it does not fit.
    bool restoreAtLaunch(const PropertyList &savedData);
    // An engine rebuilt from a melt file, as a step, with the photo kept for it (set on the
    // engine) or none.
    void openMelt(std::shared_ptr<Goopix> engine);
    // The melt on screen as a .goopix file, and one opened again; false with a reason, and
    // nothing changed, when it cannot be done.
    bool saveMeltFile(const QString &path, QString *error = nullptr);
    bool openMeltFile(const QString &path, QString *error = nullptr);

    // --- History ---
    std::optional<UndoHistory::Step> undoStep() const { return mHistory.undoStep(); }
    std::optional<UndoHistory::Step> redoStep() const { return mHistory.redoStep(); }
    bool canUndo() const;
    bool canRedo() const;
    // False when there was nothing to undo or redo.
    bool undo();
    bool redo();
    void recordStep(UndoHistory::Step step);
    // Fingers on the picture: the tools they used name the step recorded when the last lifts.
    void gestureBegun();
    void gestureEnded();
    bool gestureActive() const { return mGestureActive; }
    // The tilt flow: one step from its start to its end, autosaved once a second meanwhile.
    void flowStarted();
    void flowEnded();
    bool flowActive() const { return mFlowActive; }

    // --- Files ---
    void autosaveSoon();
    // Waits until the autosaved melt (and every other file asked for) is on disk.
    void flushAutosave();
    quint64 autosavesWritten() const;
    quint64 autosavesFailed() const;
    // Writes the mesh file now, after the writes on their way; false with the reason.
    bool saveTerminationData(QString *error = nullptr);
    // Ends the document before its screen goes: no timer runs, the writes in flight land, and
    // the engines give their textures back while the view's context is still there.
    void close();

signals:
    // A new engine is about to take over: the screen brings its modes to rest.
    void engineArriving();
    // A new engine is on screen.
    void engineChanged();
    // A step was recorded, undone or redone, or the flow started or ended.
    void historyChanged();
    void stepRecorded(UndoHistory::Step step);
    // The engine's wobble speed changed.
    void speedChanged();
    // Something could not be kept: `message` is the English text to show, `reason` why.
    void failed(const QString &message, const QString &reason);

private:
    // The one path by which an engine takes over the screen.
    void install(std::shared_ptr<Goopix> engine);
    static void bringToRest(Goopix &engine);
    void showState(const UndoHistory::State &state);
    void restoreKeptPhoto(const PropertyList &textureFile);
    // The history of the picture on screen for its file, when it changed since it was last
    // kept and the picture's texture is made; it then counts as kept.
    std::optional<PropertyList> historyToKeep();
    // Takes up the history kept at the last run when it belongs to the melt restored.
    void adoptKeptHistory();
    const QByteArray &textureDigest(const std::shared_ptr<Goopix> &engine);

    DocumentView *mView;
    std::shared_ptr<Goopix> mEngine;
    UndoHistory mHistory;
    MeltAutosave *mAutosave = nullptr;
    std::shared_ptr<class Timer> mFlowSaveTimer;
    const InterfaceOrientationSource *mOrientationSource = nullptr;
    int mSpeedObserver = 0;
    bool mGestureActive = false;
    // The steps named by the tools of the gesture in progress: none yet, one, or several.
    std::optional<UndoHistory::Step> mGestureStep;
    bool mGestureMixed = false;
    bool mFlowActive = false;
    quint64 mHistoryRevisionKept = 0;
    std::weak_ptr<Goopix> mDigestEngine;
    QByteArray mDigest;
};
