// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/UndoHistory.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "Classes/engine/tools/MeltingSwirlTool.h"
#include "Classes/engine/tools/MeltingUndoTool.h"
#include "Classes/engine/tools/MeltingZoomTool.h"
#include "FakeEngineView.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/RunLoop.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Checks the undo history against real engines: a gesture changes the grid, record stores the
// result as a step, and undo and redo must hand back states whose grids match to the bit. The
// fixture's gestures (drag, spread, swirl, brush, flow) send fixed touches or tilt to whichever
// engine they are given, so a test can repeat them on a new one. A history has to be reset with an
// engine first, and record is called after the change, not before it.
constexpr float kHeight = 460.0f;

// A finger in mesh space; the fake view flips y.
Touch at(int id, float x, float y, float fromX, float fromY) { return Touch{id, x, kHeight - y, fromX, kHeight - fromY}; }

// Compares bytes rather than values, so 0 and -0 count as different. The sizes are compared first,
// which keeps memcmp from reading past the shorter grid.
bool sameBits(const std::vector<Vertex> &a, const std::vector<Vertex> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0;
}

class UndoHistoryTest : public ::testing::Test {
public:
    void SetUp() override
    {
        RunLoop::setMain(loop);
        engine = newEngine();
    }
    void TearDown() override
    {
        engine->setAccelerometerMode(false);
        RunLoop::setMain(nullptr);
    }

    // Points the shared view at the new engine but leaves the engine member to the caller, so a
    // test can hold the old engine beside the new one.
    std::shared_ptr<Goopix> newEngine()
    {
        auto made = Goopix::initWithView(&view, Image(QImage(8, 8, QImage::Format_RGBA8888)));
        view.setMelter(made);
        return made;
    }

    // One finger from (x, y) by (dx, dy) in four moves.
    void drag(Goopix &e, float x, float y, float dx, float dy)
    {
        e.touchesBegan({at(1, x, y, x, y)}, nullptr);
        // Each move starts where the last one ended: from x = 160 with dx = 30 the finger passes
        // 167.5, 175 and 182.5 and stops at 190, which is also where it lifts.
        for (int k = 1; k <= 4; ++k) {
            const float fx = x + dx * float(k - 1) / 4, fy = y + dy * float(k - 1) / 4;
            e.touchesMoved({at(1, x + dx * float(k) / 4, y + dy * float(k) / 4, fx, fy)}, nullptr);
        }
        e.touchesEnded({at(1, x + dx, y + dy, x + dx, y + dy)}, nullptr);
    }

    void spread(Goopix &e)
    {
        e.touchesBegan({at(1, 140, 230, 140, 230), at(2, 180, 230, 180, 230)}, nullptr);
        e.touchesMoved({at(1, 120, 230, 140, 230), at(2, 200, 230, 180, 230)}, nullptr);
        e.touchesEnded({at(1, 120, 230, 120, 230), at(2, 200, 230, 200, 230)}, nullptr);
    }

    void swirl(Goopix &e)
    {
        e.touchesBegan({at(1, 160, 200, 160, 200), at(2, 130, 250, 130, 250), at(3, 190, 250, 190, 250)}, nullptr);
        e.touchesMoved({at(1, 175, 205, 160, 200), at(2, 125, 235, 130, 250), at(3, 185, 265, 190, 250)}, nullptr);
        e.touchesEnded({at(1, 175, 205, 175, 205), at(2, 125, 235, 125, 235), at(3, 185, 265, 185, 265)}, nullptr);
    }

    void brush(Goopix &e)
    {
        e.setUndo(true);
        drag(e, 150, 230, 15, 0);
        e.setUndo(false);
    }

    // The tilt is set before the mode is turned on, and the half second passes on the manual loop
    // rather than on the clock, so the test does not wait for it.
    void flow(Goopix &e)
    {
        e.setOrientation(Vertex{0.6f, -0.3f, 0.0f, 0.0f});
        e.setAccelerometerMode(true);
        loop->advance(0.5);
        e.setAccelerometerMode(false);
    }

    std::shared_ptr<ManualRunLoop> loop = std::make_shared<ManualRunLoop>();
    FakeEngineView view;
    std::shared_ptr<Goopix> engine;
};

// Pairs the label given to record with the action that changes the grid. record is told the kind
// by its caller, so the two must be kept matching by hand.
struct StepCase {
    const char *name;
    UndoHistory::Step step;
    std::function<void(UndoHistoryTest &, Goopix &)> act;
};

} // namespace

// Every kind of step, done after a first drag: undo gives the exact bits before it, redo the
// exact bits after it, and both again after a second round.
TEST_F(UndoHistoryTest, EachKindOfStepUndoesAndRedoesToTheExactBits)
{
    const StepCase cases[] = {
        {"drag", MeltingMoveTool::registration().step, [](UndoHistoryTest &t, Goopix &e) { t.drag(e, 160, 230, 30, 20); }},
        {"bulge", MeltingZoomTool::registration().step, [](UndoHistoryTest &t, Goopix &e) { t.spread(e); }},
        {"swirl", MeltingSwirlTool::registration().step, [](UndoHistoryTest &t, Goopix &e) { t.swirl(e); }},
        {"brush", MeltingUndoTool::registration().step, [](UndoHistoryTest &t, Goopix &e) { t.brush(e); }},
        {"flow", UndoHistory::kFlow, [](UndoHistoryTest &t, Goopix &e) { t.flow(e); }},
        {"restore", UndoHistory::kRestore, [](UndoHistoryTest &, Goopix &e) { e.undoImage(); }},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        engine = newEngine();
        UndoHistory history;
        history.reset(engine);
        // This first step lies under the one being tested: after one undo there is still a drag
        // for undoStep to name, and the grid gone back to is a melted one, not the untouched one.
        drag(*engine, 100, 300, -25, 35);
        ASSERT_TRUE(history.record(MeltingMoveTool::registration().step, engine));
        const std::vector<Vertex> before = engine->gridSnapshot();
        c.act(*this, *engine);
        const std::vector<Vertex> after = engine->gridSnapshot();
        ASSERT_FALSE(sameBits(before, after)) << "the step changed the grid";
        ASSERT_TRUE(history.record(c.step, engine));
        EXPECT_EQ(history.undoStep(), c.step);

        // The second round starts from the state the first redo left, which shows that walking
        // back and forth neither uses up nor alters the stored grids.
        for (int round = 0; round < 2; ++round) {
            const UndoHistory::State *back = history.undo();
            ASSERT_TRUE(back);
            EXPECT_EQ(back->engine, engine);
            // undo moves the history and hands out the state; writing its grid into the engine is
            // left to the caller.
            ASSERT_TRUE(engine->restoreGrid(back->grid));
            EXPECT_TRUE(sameBits(engine->gridSnapshot(), before));
            EXPECT_EQ(history.redoStep(), c.step);
            EXPECT_EQ(history.undoStep(), MeltingMoveTool::registration().step);

            const UndoHistory::State *forward = history.redo();
            ASSERT_TRUE(forward);
            ASSERT_TRUE(engine->restoreGrid(forward->grid));
            EXPECT_TRUE(sameBits(engine->gridSnapshot(), after));
        }
    }
}

TEST_F(UndoHistoryTest, ANewPictureStepGivesThePreviousEngineBackWithItsGrid)
{
    UndoHistory history;
    history.reset(engine);
    drag(*engine, 160, 230, 30, 20);
    ASSERT_TRUE(history.record(MeltingMoveTool::registration().step, engine));
    const std::vector<Vertex> melted = engine->gridSnapshot();

    const std::shared_ptr<Goopix> first = engine;
    engine = newEngine();
    ASSERT_TRUE(history.record(UndoHistory::kNewPicture, engine));
    EXPECT_EQ(history.undoStep(), UndoHistory::kNewPicture);

    const UndoHistory::State *back = history.undo();
    ASSERT_TRUE(back);
    // No grid is restored here: the first engine has not been touched since its drag, and the
    // state must carry both that engine and its melted grid.
    EXPECT_EQ(back->engine, first);
    EXPECT_TRUE(sameBits(back->grid, melted));
    const UndoHistory::State *again = history.redo();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->engine, engine);
    EXPECT_TRUE(engine->gridEquals(again->grid));
}

TEST_F(UndoHistoryTest, NothingChangedIsNoStepAndANewStepDropsTheRedoBranch)
{
    UndoHistory history;
    history.reset(engine);
    EXPECT_FALSE(history.record(MeltingMoveTool::registration().step, engine)) << "no change";
    EXPECT_EQ(history.undoCount(), 0);
    EXPECT_FALSE(history.undo());
    EXPECT_FALSE(history.redo());

    drag(*engine, 160, 230, 30, 20);
    ASSERT_TRUE(history.record(MeltingMoveTool::registration().step, engine));
    swirl(*engine);
    ASSERT_TRUE(history.record(MeltingSwirlTool::registration().step, engine));
    ASSERT_TRUE(history.undo());
    ASSERT_TRUE(history.undo());
    // After two calls of undo the engine still shows the drag and the swirl. Its grid is put back
    // first, so that the spread is a step from the state the history stands on.
    engine->restoreGrid(history.current()->grid);
    EXPECT_EQ(history.redoCount(), 2);

    spread(*engine);
    ASSERT_TRUE(history.record(MeltingZoomTool::registration().step, engine));
    EXPECT_EQ(history.redoCount(), 0);
    EXPECT_EQ(history.undoCount(), 1);
    EXPECT_EQ(history.undoStep(), MeltingZoomTool::registration().step);
}

// The budget: the default keeps far more than a hundred grids; a small one lets the oldest go,
// counts a held engine once, and never drops the state on screen.
TEST_F(UndoHistoryTest, TheBudgetDropsTheOldestStatesFirst)
{
    // What one state costs: the struct itself plus 40 * 57 = 2280 vertices. The budgets below are
    // counted in this unit, so the numbers must agree with the engine's grid.
    const qsizetype grid = qsizetype(sizeof(UndoHistory::State) + 40 * 57 * sizeof(Vertex));
    struct BudgetCase {
        const char *name;
        qsizetype budget;
        int drags;
        int pictures;
        int expectedUndos;
    };
    // With n states there are n - 1 undos: room for 11 grids holds 11 states, so 10 undos are left
    // of 20 drags. In the third case 22 states exceed the budget; dropping the first also frees
    // its engine, whose bytes make room for the other 21, giving 20 undos.
    const BudgetCase cases[] = {
        {"default, 150 drags", UndoHistory::kDefaultBudget, 150, 0, 150},
        {"room for one engine and 11 grids", UndoHistory::kEngineBytes + 11 * grid, 20, 0, 10},
        {"the first picture goes when its room is needed", 2 * UndoHistory::kEngineBytes + 11 * grid, 20, 1, 20},
        {"too small for anything: the current state stays", 1, 5, 0, 0},
    };
    for (const BudgetCase &c : cases) {
        SCOPED_TRACE(c.name);
        engine = newEngine();
        UndoHistory history(c.budget);
        history.reset(engine);
        if (c.pictures) {
            engine = newEngine();
            ASSERT_TRUE(history.record(UndoHistory::kNewPicture, engine));
        }
        std::vector<Vertex> last;
        for (int k = 0; k < c.drags; ++k) {
            drag(*engine, 60.0f + float(k % 20) * 10.0f, 200.0f + float(k % 7) * 20.0f, 6, 4);
            ASSERT_TRUE(history.record(MeltingMoveTool::registration().step, engine));
        }
        EXPECT_EQ(history.undoCount(), c.expectedUndos);
        // The current state is kept whatever it costs, so one engine and one grid are the least
        // the history can hold, even where the budget is a single byte.
        EXPECT_LE(history.bytes(), std::max(c.budget, UndoHistory::kEngineBytes + grid));
        ASSERT_TRUE(history.current());
        EXPECT_TRUE(engine->gridEquals(history.current()->grid)) << "the state on screen stays";
    }
}
