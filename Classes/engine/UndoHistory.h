// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/UndoStep.h"
#include "Classes/engine/Vertex.h"

#include <QString>
#include <QtGlobal>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class Goopix;

// The melt's undo and redo: a line of states, one grid per finished step, and a position in it.
// A state names the engine it belongs to, so a new picture is a step like any other and undoing
// it brings the previous engine back. The line is bounded by a memory budget; the oldest states
// go first, and the current one always stays.
class UndoHistory {
public:
    // What led to a state: a tool's step (each tool names its own), or one of these.
    using Step = UndoStep;
    // A gesture that used more than one tool.
    static const Step kGesture;
    // A stretch of the picture flowing with the tilt.
    static const Step kFlow;
    // The restore glide back to the picture at rest.
    static const Step kRestore;
    static const Step kNewPicture;
    static const Step kOpenMelt;
    // The oldest state's: the file has always named it as a drag.
    static Step startStep();
    // The step of this word, a tool's or one of the above (the undo history file's names).
    static std::optional<Step> stepNamed(const QString &word);

    struct State {
        Step step; // what led here; meaningless for the oldest state
        std::shared_ptr<Goopix> engine;
        std::vector<Vertex> grid;
        std::vector<float> freedom; // the protect mask; empty while every vertex is free
    };

    // A grid of 40 x 57 vertices is about 36 KB, so this holds well over a thousand of them.
    static constexpr qsizetype kDefaultBudget = qsizetype(64) << 20;
    // An engine held for a picture step keeps its texture in memory and in GL.
    static constexpr qsizetype kEngineBytes = qsizetype(2) * 1024 * 1024 * 4;

    explicit UndoHistory(qsizetype budget = kDefaultBudget) : mBudget(budget) {}

    // Forgets every step; the engine's grid as it is now is the only state.
    void reset(const std::shared_ptr<Goopix> &engine);
    // The engine as it is now becomes the state after the current one, and the steps that could
    // be redone are dropped. False, and nothing changes, when it equals the current state.
    bool record(Step step, const std::shared_ptr<Goopix> &engine);

    // The step that undo would take back, or redo do again.
    std::optional<Step> undoStep() const;
    std::optional<Step> redoStep() const;
    // Moves one step back or forward and gives the state to show; none at either end.
    const State *undo();
    const State *redo();
    const State *current() const;

    bool isEmpty() const { return mStates.empty(); }
    int undoCount() const { return mStates.empty() ? 0 : static_cast<int>(mPosition); }
    int redoCount() const { return mStates.empty() ? 0 : static_cast<int>(mStates.size() - 1 - mPosition); }
    // What the states hold: their grids and, once each, the engines they name with the photos
    // kept for them.
    qsizetype bytes() const;
    qsizetype budget() const { return mBudget; }
    // Grows by one with every change of the line or of the position in it.
    quint64 revision() const { return mRevision; }

    // The current state and the states next to it that name the same engine, oldest first, with
    // the current one's place among them: the part of the line that the picture on screen alone
    // can give back.
    std::vector<const State *> currentRun(size_t *position) const;
    // The line becomes these states, the current one at `position`, and is bounded as recorded
    // ones are. False, and nothing changes, when they are empty, the position lies outside them
    // or a state names no engine.
    bool adopt(std::vector<State> states, size_t position);

private:
    void trim();

    qsizetype mBudget;
    std::deque<State> mStates;
    size_t mPosition = 0;
    quint64 mRevision = 0;
};
