// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/UndoHistory.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "Classes/engine/tools/MeltingToolRegistry.h"

#include <unordered_set>

namespace {

// Keeps the melt's past as a deque of states and an index to the current one. Each state holds
// copies of the grid and the freedom mask and shares ownership of its engine. Recording cuts off
// what follows the index, appends, and trims the front to the budget; undo and redo move only the
// index and return a state, which the caller has to put back into the engine. The pointers handed
// out lead into the deque, so they must not be kept across a change of the line.
constexpr UndoStep::Name kGestureName{"Gesture", QT_TRANSLATE_NOOP("UndoStep", "Gesture")};
constexpr UndoStep::Name kFlowName{"Flow", QT_TRANSLATE_NOOP("UndoStep", "Flow")};
constexpr UndoStep::Name kRestoreName{"Restore", QT_TRANSLATE_NOOP("UndoStep", "Restore")};
constexpr UndoStep::Name kNewPictureName{"NewPicture", QT_TRANSLATE_NOOP("UndoStep", "New Picture")};
constexpr UndoStep::Name kOpenMeltName{"OpenMelt", QT_TRANSLATE_NOOP("UndoStep", "Open Melt")};

} // namespace

const UndoHistory::Step UndoHistory::kGesture{kGestureName};
const UndoHistory::Step UndoHistory::kFlow{kFlowName};
const UndoHistory::Step UndoHistory::kRestore{kRestoreName};
const UndoHistory::Step UndoHistory::kNewPicture{kNewPictureName};
const UndoHistory::Step UndoHistory::kOpenMelt{kOpenMeltName};

UndoHistory::Step UndoHistory::startStep() { return MeltingMoveTool::registration().step; }

std::optional<UndoHistory::Step> UndoHistory::stepNamed(const QString &word)
{
    // The history's own names are tried before the tools', so a word found here never reaches the
    // registry.
    for (const Step &step : {kGesture, kFlow, kRestore, kNewPicture, kOpenMelt}) {
        if (step.word() == word) {
            return step;
        }
    }
    return MeltingToolRegistry::stepNamed(word);
}

void UndoHistory::reset(const std::shared_ptr<Goopix> &engine)
{
    // Without an engine the line stays empty, yet the revision still moves on.
    mStates.clear();
    mPosition = 0;
    ++mRevision;
    if (engine) {
        mStates.push_back(State{startStep(), engine, engine->gridSnapshot(), engine->freedom()});
    }
}

bool UndoHistory::record(Step step, const std::shared_ptr<Goopix> &engine)
{
    if (!engine) {
        return false;
    }
    // With no state to build on, the engine becomes the oldest one under startStep(), and `step`
    // is not kept.
    if (mStates.empty()) {
        reset(engine);
        return false;
    }
    // The engine is compared too, so a new picture whose grid equals the old one's still makes a
    // step.
    const State &now = mStates[mPosition];
    if (now.engine == engine && engine->gridEquals(now.grid) && engine->freedom() == now.freedom) {
        return false;
    }
    // With five states and position 2, states 3 and 4 go and the new one becomes state 3.
    mStates.erase(mStates.begin() + static_cast<std::ptrdiff_t>(mPosition) + 1, mStates.end());
    mStates.push_back(State{step, engine, engine->gridSnapshot(), engine->freedom()});
    mPosition = mStates.size() - 1;
    ++mRevision;
    trim();
    return true;
}

std::optional<UndoHistory::Step> UndoHistory::undoStep() const
{
    if (undoCount() == 0) {
        return std::nullopt;
    }
    return mStates[mPosition].step;
}

std::optional<UndoHistory::Step> UndoHistory::redoStep() const
{
    if (redoCount() == 0) {
        return std::nullopt;
    }
    // A step is stored with the state it led to, so redo takes its name from the next state, undo
    // from the current one.
    return mStates[mPosition + 1].step;
}

const UndoHistory::State *UndoHistory::undo()
{
    if (undoCount() == 0) {
        return nullptr;
    }
    --mPosition;
    ++mRevision;
    return &mStates[mPosition];
}

const UndoHistory::State *UndoHistory::redo()
{
    if (redoCount() == 0) {
        return nullptr;
    }
    ++mPosition;
    ++mRevision;
    return &mStates[mPosition];
}

const UndoHistory::State *UndoHistory::current() const
{
    return mStates.empty() ? nullptr : &mStates[mPosition];
}

qsizetype UndoHistory::bytes() const
{
    // States of one engine share its cost, so dropping one frees the engine's part only if no
    // other state names it.
    qsizetype total = 0;
    std::unordered_set<const Goopix *> engines;
    for (const State &state : mStates) {
        total += static_cast<qsizetype>(sizeof(State) + state.grid.size() * sizeof(Vertex) +
                                        state.freedom.size() * sizeof(float));
        if (engines.insert(state.engine.get()).second) {
            total += kEngineBytes;
            if (state.engine) {
                total += static_cast<qsizetype>(state.engine->keptPartsBytes());
            }
        }
    }
    return total;
}

void UndoHistory::trim()
{
    // Stopping at position 0 keeps the current state and all after it, even if they exceed the
    // budget. The index falls with each removal, so it stays on the same state.
    while (mPosition > 0 && bytes() > mBudget) {
        mStates.pop_front();
        --mPosition;
    }
}

std::vector<const UndoHistory::State *> UndoHistory::currentRun(size_t *position) const
{
    std::vector<const State *> run;
    if (position) {
        *position = 0;
    }
    if (mStates.empty()) {
        return run;
    }
    // Only neighbours count: for engines A A B B A and position 3, the run is states 2 and 3, with
    // place 1.
    const Goopix *engine = mStates[mPosition].engine.get();
    size_t first = mPosition;
    while (first > 0 && mStates[first - 1].engine.get() == engine) {
        --first;
    }
    size_t last = mPosition;
    while (last + 1 < mStates.size() && mStates[last + 1].engine.get() == engine) {
        ++last;
    }
    for (size_t k = first; k <= last; ++k) {
        run.push_back(&mStates[k]);
    }
    if (position) {
        *position = mPosition - first;
    }
    return run;
}

bool UndoHistory::adopt(std::vector<State> states, size_t position)
{
    if (states.empty() || position >= states.size()) {
        return false;
    }
    // All states are checked before the line is touched, so a refusal leaves it whole.
    for (const State &state : states) {
        if (!state.engine) {
            return false;
        }
    }
    mStates.assign(std::make_move_iterator(states.begin()), std::make_move_iterator(states.end()));
    mPosition = position;
    ++mRevision;
    // This may lower mPosition below the `position` passed in.
    trim();
    return true;
}
