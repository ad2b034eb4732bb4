// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchTestSupport.h"

// --- Touch began ---

struct BeganRow {
    int before;          // fingers already down, landed one event per finger
    int added;           // touches in the new event
    int slotsFilled[3];  // for each slot: which new touch (0..2) it must now hold, or -1 for unchanged
    ToolKind tool;
    bool toolKept;       // the tool object from before the event survives
};

// Earlier fingers land one event at a time, then the new touches land together in one event. New
// touches go into the next free slots and the tool follows the total: one gives Move, two Zoom,
// three Swirl. A total above three gives no tool if fewer than three were down before, while a
// Swirl already running stays.
TEST_F(GoopixTouchesTest, TouchBeganTable)
{
    // In the row {1, 3}, the second and third slots take the first two new touches; the third
    // touch finds no slot, and a total of four leaves no tool. In {0, 4}, by contrast, not one
    // slot is written.
    const BeganRow rows[] = {
        {0, 1, {0, -1, -1}, ToolKind::Move, false},
        {0, 2, {0, 1, -1}, ToolKind::Zoom, false},
        {0, 3, {0, 1, 2}, ToolKind::Swirl, false},
        {0, 4, {-1, -1, -1}, ToolKind::None, true},
        {1, 1, {-1, 0, -1}, ToolKind::Zoom, false},
        {1, 2, {-1, 0, 1}, ToolKind::Swirl, false},
        {1, 3, {-1, 0, 1}, ToolKind::None, false},
        {2, 1, {-1, -1, 0}, ToolKind::Swirl, false},
        {2, 2, {-1, -1, 0}, ToolKind::None, false},
        {3, 1, {-1, -1, -1}, ToolKind::Swirl, true},
        {3, 2, {-1, -1, -1}, ToolKind::Swirl, true},
    };
    // Landing points of the earlier fingers and of the new touches, all distinct.
    const float earlier[3][2] = {{100, 100}, {220, 110}, {160, 300}};
    const float fresh[4][2] = {{60, 380}, {250, 390}, {150, 200}, {200, 240}};

    for (const BeganRow &row : rows) {
        SCOPED_TRACE(testing::Message() << row.before << " down, " << row.added << " landing");
        // GoogleTest has already run SetUp() once before the body. Running it again gives each row
        // a fresh engine state; otherwise the fingers of the previous row would still be counted.
        SetUp();
        for (int f = 0; f < row.before; ++f) {
            began({down(earlier[f][0], earlier[f][1])});
        }
        // Taken by value, because the event below may overwrite the slots.
        const Vertex slotsBefore[3] = {slot(0), slot(1), slot(2)};
        // Kept for comparing addresses and not to be dereferenced later, since the event may
        // replace the tool.
        const MeltingTool *toolBefore = engine->meltingTool();
        const int drawsBefore = view.drawCount;
        const std::vector<Vertex> grid = snapshot();

        TouchSet event;
        for (int t = 0; t < row.added; ++t) {
            event.push_back(down(fresh[t][0], fresh[t][1]));
        }
        began(event);

        EXPECT_EQ(engine->numTouches(), row.before + row.added);
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(testing::Message() << "slot " << s + 1);
            // The entry is an index into fresh: in the row {1, 2}, the third slot holds 1 and so
            // must end up at fresh[1], which is (250, 390).
            if (row.slotsFilled[s] >= 0) {
                expectSlot(slot(s), fresh[row.slotsFilled[s]][0], fresh[row.slotsFilled[s]][1]);
            } else {
                EXPECT_EQ(slot(s).x, slotsBefore[s].x);
                EXPECT_EQ(slot(s).y, slotsBefore[s].y);
            }
        }
        EXPECT_EQ(kindOf(engine->meltingTool()), row.tool);
        // Rows with toolKept false make no claim about the address, because a new tool may be
        // allocated where the old one stood.
        if (row.toolKept) {
            EXPECT_EQ(engine->meltingTool(), toolBefore);
        }
        EXPECT_EQ(view.drawCount, drawsBefore) << "landing never redraws";
        const std::vector<Vertex> after = snapshot();
        for (size_t k = 0; k < grid.size(); ++k) {
            // ASSERT stops at the first vertex that differs instead of reporting the whole grid;
            // it also ends the remaining rows.
            ASSERT_EQ(after[k].x, grid[k].x);
            ASSERT_EQ(after[k].y, grid[k].y);
        }
    }
}

TEST_F(GoopixTouchesTest, LandingConvertsThroughTheView)
{
    // Built by hand in view points, current position first and previous position second. The view
    // counts y downwards and the mesh upwards, so y = 60 becomes 460 - 60 = 400 while x stays.
    began({Touch{0, 100.0f, 60.0f, 100.0f, 60.0f}});
    expectSlot(slot(0), 100.0f, 400.0f);
}

// --- Tool choice ---

TEST_F(GoopixTouchesTest, OneFingerGivesMoveToolOfRadius70AroundIt)
{
    // down() takes mesh coordinates, which is why the same numbers come back as the tool's centre.
    began({down(150, 220)});
    const MeltingTool *tool = engine->meltingTool();
    ASSERT_EQ(kindOf(tool), ToolKind::Move);
    EXPECT_EQ(tool->getCenterX(), 150.0f);
    EXPECT_EQ(tool->getCenterY(), 220.0f);
    EXPECT_EQ(tool->getDistance(), 70.0f);
    EXPECT_EQ(tool->selectionSize(), interiorWithin(150, 220, 70));
    EXPECT_EQ(tool->selection(), engine->selectedVertices());
    EXPECT_EQ(tool->getMMelter(), engine.get());
}

TEST_F(GoopixTouchesTest, TwoFingersGiveZoomToolOnTheirMidpoint)
{
    // 45 apart: radius 20 + 22.5, selected with the radius cut to 42.
    began({down(100, 200), down(127, 236)});
    const MeltingTool *tool = engine->meltingTool();
    ASSERT_EQ(kindOf(tool), ToolKind::Zoom);
    EXPECT_EQ(tool->getCenterX(), 113.5f);
    EXPECT_EQ(tool->getCenterY(), 218.0f);
    EXPECT_EQ(tool->getDistance(), 42.5f);
    EXPECT_EQ(tool->selectionSize(), interiorWithin(113.5f, 218.0f, 42.0f));
    // If both radii happened to enclose the same number of vertices, the check above would pass
    // with either of them.
    EXPECT_NE(interiorWithin(113.5f, 218.0f, 42.0f), interiorWithin(113.5f, 218.0f, 42.5f))
        << "the fixture must tell the cut radius from the full one";
}

TEST_F(GoopixTouchesTest, ThreeFingersGiveSwirlToolOnTheirCentroid)
{
    began({down(100, 100), down(160, 100), down(130, 190)});
    const MeltingTool *tool = engine->meltingTool();
    ASSERT_EQ(kindOf(tool), ToolKind::Swirl);
    // The order of the additions and the rounded third matter: the centre is compared for exact
    // equality, and dividing by 3 might differ in the last bit. Here both coordinates come to
    // about 390 / 3 = 130.
    const float cx = ((100.0f + 160.0f) + 130.0f) * 0.33333334f;
    const float cy = ((100.0f + 100.0f) + 190.0f) * 0.33333334f;
    EXPECT_EQ(tool->getCenterX(), cx);
    EXPECT_EQ(tool->getCenterY(), cy);
    // The third finger is the farthest: 60 from the centroid.
    EXPECT_FLOAT_EQ(tool->getDistance(), 80.0f);
    // The selection works with a whole-number radius. The cut is made from the tool's own value,
    // because a distance a rounding step below 80 would become 79, not 80.
    EXPECT_EQ(tool->selectionSize(), interiorWithin(cx, cy, static_cast<int>(tool->getDistance())));
}

// The undo brush replaces Move, Zoom and Swirl alike, but accelerometer mode takes precedence over
// it and brings back the tool that belongs to the number of fingers.
TEST_F(GoopixTouchesTest, UndoBrushModeGivesUndoToolsUnlessTheFlowRuns)
{
    struct Row {
        const char *name;
        int fingers;
        bool undo;
        bool flow;
        ToolKind tool;
    };
    const Row rows[] = {
        {"one finger, brush", 1, true, false, ToolKind::Undo},
        {"two fingers, brush", 2, true, false, ToolKind::Undo},
        {"three fingers, brush", 3, true, false, ToolKind::Undo},
        {"one finger, brush but flowing", 1, true, true, ToolKind::Move},
        {"two fingers, brush but flowing", 2, true, true, ToolKind::Zoom},
        {"three fingers, brush but flowing", 3, true, true, ToolKind::Swirl},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        engine->setUndo(row.undo);
        engine->setAccelerometerMode(row.flow);
        const TouchSet all = {down(100, 150), down(200, 160), down(150, 260)};
        began(TouchSet(all.begin(), all.begin() + row.fingers));
        const MeltingTool *tool = engine->meltingTool();
        ASSERT_EQ(kindOf(tool), row.tool);
        if (row.tool == ToolKind::Undo) {
            // The undo tool sits on the first finger with the one-finger radius, however many
            // fingers landed; a midpoint or centroid would show up here in the rows with two and
            // three fingers.
            EXPECT_EQ(tool->getCenterX(), 100.0f);
            EXPECT_EQ(tool->getCenterY(), 150.0f);
            EXPECT_EQ(tool->getDistance(), 70.0f);
            EXPECT_EQ(tool->selectionSize(), interiorWithin(100, 150, 70));
        }
        engine->setAccelerometerMode(false);
    }
}

// --- Selection ---

TEST(GoopixSelectionTest, StrictlyInsideTheRadiusAndNeverTheBorder)
{
    // A 72 x 72 view gives a 9 x 9 grid with a spacing of exactly 9.
    FakeEngineView view({72.0f, 72.0f});
    // The engine is handed a pointer to the view, so the view is declared first and therefore
    // destroyed last.
    auto engine = Goopix::initWithView(&view, Image(QImage(8, 8, QImage::Format_RGBA8888)));
    // The index arithmetic below divides by 9, so a grid of another size must stop the test here.
    ASSERT_EQ(engine->columns(), 9);
    struct Row {
        const char *name;
        float x, y;
        int radius;
        int expected;
    };
    // With a spacing of 9, vertex (2, 2) stands at (18, 18), exactly 10 from (28, 18). Radius 10
    // leaves it out because the comparison is strict, and radius 11 takes it in.
    const Row rows[] = {
        // (3, 1), (3, 2), (3, 3) and (4, 2) lie within 10 of (28, 18); (2, 2) lies exactly 10 away.
        {"exactly on the radius is outside", 28, 18, 10, 4},
        {"one more unit takes it in", 28, 18, 11, 5},
        {"radius 0 selects nothing, even on a vertex", 18, 18, 0, 0},
        // Within 20 of the corner lie five border vertices and only (1, 1) inside.
        {"corner: only interior vertices", 0, 0, 20, 1},
        {"everything", 36, 36, 1000, 49}, // the 7 x 7 interior
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        engine->selectVerticesAt(Vertex{row.x, row.y, 0, 0}, row.radius);
        EXPECT_EQ(engine->numSelectedVertices(), row.expected);
        for (int k = 0; k < engine->numSelectedVertices(); ++k) {
            const Vertex *v = engine->selectedVertices()[k];
            // Selected entries point into the engine's own vertex array, so subtracting its start
            // gives the index. Vertices are stored column by column: index 20 is column 20 / 9 =
            // 2, row 20 % 9 = 2.
            const long index = v - engine->vertices();
            const int i = static_cast<int>(index / 9);
            const int j = static_cast<int>(index % 9);
            EXPECT_TRUE(i > 0 && i < 8 && j > 0 && j < 8) << "border vertex " << i << ", " << j;
        }
    }
}

// --- Slot tracking ---

TEST_F(GoopixTouchesTest, SlotsFollowTheTouchWhosePreviousPointMatchesExactly)
{
    began({down(100, 100), down(200, 100), down(150, 200)});
    struct Row {
        const char *name;
        Touch touch;
        int slot; // which slot follows, or -1 for none
    };
    // Each row starts from the landing state.
    const Row rows[] = {
        {"second finger", move(200, 100, 210, 90), 1},
        {"third finger", move(150, 200, 140, 205), 2},
        {"first finger", move(100, 100, 101, 101), 0},
        {"previous point a hair off", move(200.001f, 100, 210, 90), -1},
        {"previous point of no finger", move(210, 90, 220, 80), -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        began({down(100, 100), down(200, 100), down(150, 200)});
        const Vertex before[3] = {slot(0), slot(1), slot(2)};
        moved({row.touch});
        for (int s = 0; s < 3; ++s) {
            // The slot that follows takes the new point as x and y and moves its old point into
            // origX and origY. In a slot these two fields hold the previous finger position,
            // unlike in a grid vertex, where they hold the rest position.
            if (s == row.slot) {
                EXPECT_EQ(slot(s).x, row.touch.x);
                // The touch carries view points, so y is flipped back before it is compared with
                // the slot.
                EXPECT_EQ(slot(s).y, kViewHeight - row.touch.y);
                EXPECT_EQ(slot(s).origX, before[s].x);
                EXPECT_EQ(slot(s).origY, before[s].y);
            } else {
                EXPECT_EQ(slot(s).x, before[s].x);
                EXPECT_EQ(slot(s).y, before[s].y);
                EXPECT_EQ(slot(s).origX, before[s].origX);
                EXPECT_EQ(slot(s).origY, before[s].origY);
            }
        }
    }
}

TEST_F(GoopixTouchesTest, SlotMatchingIgnoresTheOrderOfTouchesInTheEvent)
{
    began({down(100, 100), down(200, 100)});
    // The second finger comes first in this event. Filling slots by position in the event would
    // swap the two fingers; matching by previous point keeps them apart.
    moved({move(200, 100, 205, 95), move(100, 100, 90, 110)});
    EXPECT_EQ(slot(0).x, 90.0f);
    EXPECT_EQ(slot(0).y, 110.0f);
    EXPECT_EQ(slot(1).x, 205.0f);
    EXPECT_EQ(slot(1).y, 95.0f);
    // The next event starts from those points.
    moved({move(90, 110, 80, 120)});
    EXPECT_EQ(slot(0).x, 80.0f);
    EXPECT_EQ(slot(0).origX, 90.0f);
    EXPECT_EQ(slot(1).origX, 200.0f) << "a slot that did not move keeps its previous point";
}

TEST_F(GoopixTouchesTest, TurnedViewMatchesThroughTheSameConversion)
{
    engine->setImgRenderWidth(320);
    engine->setImgRenderHeight(239);
    view.setFrameSize({460.0f, 320.0f});
    view.orientationChanged();
    // Without a turned view the rest of the test would only repeat the plain flip.
    ASSERT_TRUE(view.rotated());
    // View points this time: the conversion is not a plain flip.
    began({Touch{0, 50, 60, 50, 60}, Touch{0, 300, 200, 300, 200}});
    const Vertex second = slot(1);
    // The previous point is the second finger's landing point in view points. Both must go through
    // the same conversion to give identical floats, because a difference in the last bit would
    // already break the match.
    moved({Touch{0, 310, 190, 300, 200}});
    EXPECT_EQ(slot(1).origX, second.x);
    EXPECT_EQ(slot(1).origY, second.y);
    // The conversion works in place, so the vertex goes in with view points and comes out with
    // mesh points.
    Vertex expected{310, 190, 0, 0};
    view.convertVertexToGLSpace(expected);
    EXPECT_EQ(slot(1).x, expected.x);
    EXPECT_EQ(slot(1).y, expected.y);
}

// --- Touch moved ---

TEST_F(GoopixTouchesTest, OneFingerDragMovesAroundThePreviousPointAndRedraws)
{
    began({down(150, 220)});
    const std::vector<Vertex> before = snapshot();
    moved({move(150, 220, 160, 200)});
    EXPECT_EQ(view.drawCount, 1);

    const std::vector<Vertex> after = snapshot();
    const int n = engine->columns();
    const int m = engine->rows();
    int movedCount = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            const Vertex &b = before[i * m + j];
            const Vertex &a = after[i * m + j];
            // Distance is measured from where the finger was before the move, (150, 220), not from
            // where it went.
            const double d = std::hypot(150.0 - b.x, 220.0 - b.y);
            const bool border = i == 0 || j == 0 || i == n - 1 || j == m - 1;
            // The pull falls off linearly from 1 at the centre to 0 at radius 70, and border
            // vertices get none. A vertex 35 away has weight 0.5, so the step (10, -20) moves it
            // by 0.5 * 0.35 of that: (1.75, -3.5).
            const double w = border || d >= 70 ? 0.0 : (70 - d) / 70;
            EXPECT_NEAR(a.x - b.x, w * 10 * 0.35, 1e-4);
            EXPECT_NEAR(a.y - b.y, w * -20 * 0.35, 1e-4);
            // Dragging changes the current position alone; the rest position has to survive
            // because the undo brush pulls towards it.
            EXPECT_EQ(a.origX, b.origX);
            movedCount += a.x != b.x ? 1 : 0;
        }
    }
    EXPECT_GT(movedCount, 100);

    // The next event works around where the finger is now.
    const MeltingTool *tool = engine->meltingTool();
    // The tool is aimed again after the move, and its selection is taken anew around the new
    // point.
    EXPECT_EQ(tool->getCenterX(), 160.0f);
    EXPECT_EQ(tool->getCenterY(), 200.0f);
    EXPECT_EQ(tool->selectionSize(), interiorWithin(160, 200, 70));
}

TEST_F(GoopixTouchesTest, BorderRingNeverMovesUnderADragAlongTheEdge)
{
    began({down(5, 5)});
    const std::vector<Vertex> rest = snapshot();
    float x = 5;
    for (int step = 0; step < 40; ++step) {
        // Each step begins exactly where the last one ended, since otherwise the slot would stop
        // following the finger. The 40 steps of 8 carry it from x = 5 to x = 325.
        moved({move(x, 5, x + 8, 5)});
        x += 8;
    }
    const std::vector<Vertex> after = snapshot();
    const int n = engine->columns();
    const int m = engine->rows();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            if (i == 0 || j == 0 || i == n - 1 || j == m - 1) {
                ASSERT_EQ(after[i * m + j].x, rest[i * m + j].x);
                ASSERT_EQ(after[i * m + j].y, rest[i * m + j].y);
            }
        }
    }
    // Guards against a drag that moves nothing, which would satisfy the border checks just as
    // well.
    EXPECT_NE(after[10 * m + 1].x, rest[10 * m + 1].x) << "the row inside the border does move";
}

TEST_F(GoopixTouchesTest, ZoomKeepsItsLandingCentreAndSelectionForTheGesture)
{
    began({down(100, 200), down(160, 200)});
    // The fingers are 60 apart, so the radius is 20 + 30 = 50 around (130, 200).
    const MeltingTool *tool = engine->meltingTool();
    const int selected = tool->selectionSize();
    moved({move(100, 200, 90, 200), move(160, 200, 170, 200)});
    // The fingers end at (80, 210) and (180, 210). A tool that followed them would have its centre
    // at y = 210 and a radius of 20 + 50 = 70, so the checks below can tell the difference.
    moved({move(90, 200, 80, 210), move(170, 200, 180, 210)});
    EXPECT_EQ(engine->meltingTool(), tool);
    EXPECT_EQ(tool->getCenterX(), 130.0f);
    EXPECT_EQ(tool->getCenterY(), 200.0f);
    EXPECT_EQ(tool->getDistance(), 50.0f);
    EXPECT_EQ(tool->selectionSize(), selected);
    // Two events with two touches each give two redraws: drawing happens per event, not per
    // finger.
    EXPECT_EQ(view.drawCount, 2);
}

TEST_F(GoopixTouchesTest, TwoFingersKeepingTheirSpreadPinchSlightlyAtTheFirstMove)
{
    // 60 apart: radius 50, first factor (60 + 20) / 100 instead of 1.
    began({down(100, 230), down(160, 230)});
    const float cx = 130.0f;
    const float cy = 230.0f;
    const std::vector<Vertex> before = snapshot();
    // Both fingers shift by 5, so the spread stays 60. The scaling still happens around the
    // landing midpoint, although the fingers' midpoint is now (135, 230).
    moved({move(100, 230, 105, 230), move(160, 230, 165, 230)});
    const std::vector<Vertex> after = snapshot();
    const int m = engine->rows();
    int checked = 0;
    for (int i = 1; i < engine->columns() - 1; ++i) {
        for (int j = 1; j < m - 1; ++j) {
            const Vertex &b = before[i * m + j];
            const double d = std::hypot(b.x - cx, b.y - cy);
            if (d >= 50) {
                continue;
            }
            const double w = (50 - d) / 50;
            // The factor 0.8 holds in full at the centre and fades to 1 at the radius through the
            // squared weight. At 25 from the centre the weight is 0.5, giving 0.8 to the power
            // 0.25, about 0.946.
            const double factor = std::pow(0.8, w * w);
            EXPECT_NEAR(after[i * m + j].x - cx, (b.x - cx) * factor, 1e-4);
            EXPECT_NEAR(after[i * m + j].y - cy, (b.y - cy) * factor, 1e-4);
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

TEST_F(GoopixTouchesTest, TurningThreeFingersTurnsThePicture)
{
    // The centroid is about (130, 230) and the farthest finger about 50 away, which gives a radius
    // of about 70.
    began({down(130, 280), down(87, 205), down(173, 205)});
    const MeltingTool *tool = engine->meltingTool();
    const double cx = tool->getCenterX();
    const double cy = tool->getCenterY();
    // A copy, so that it still holds the position from before the turn when the angles are
    // compared.
    const Vertex near = vertex(17, 29); // about 8 units from the centroid
    const double before = std::atan2(near.y - cy, near.x - cx);
    // Each finger turns a tenth of a radian counter-clockwise about the centroid.
    TouchSet event;
    // The whole event is built before it is sent, so all three previous points are the landing
    // points and match their slots.
    for (const Vertex &f : {slot(0), slot(1), slot(2)}) {
        const double a = std::atan2(f.y - cy, f.x - cx) + 0.1;
        const double r = std::hypot(f.y - cy, f.x - cx);
        event.push_back(move(f.x, f.y, static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))));
    }
    moved(event);
    const double turned = std::atan2(vertex(17, 29).y - cy, vertex(17, 29).x - cx) - before;
    const double t = 1.0 - std::hypot(near.x - cx, near.y - cy) / tool->getDistance();
    // The three turns of 0.1 add up to 0.3 and are averaged by the third; 0.7 scales the result
    // and t cubed fades it towards the radius. At 8 units out of 70, t is about 0.886 and the
    // expected turn about 0.049 radians.
    EXPECT_NEAR(turned, 0.7 * 0.33333 * 0.3 * t * t * t, 1e-3);
    EXPECT_GT(turned, 0.0);
}

TEST_F(GoopixTouchesTest, MoveWithoutAToolDoesNothingAtAll)
{
    began({down(100, 100), down(200, 100)});
    ended({down(200, 100)}); // one of two lifted: the tool goes
    ASSERT_EQ(kindOf(engine->meltingTool()), ToolKind::None);
    const std::vector<Vertex> before = snapshot();
    const Vertex first = slot(0);
    // The previous point equals the first slot exactly, so the missing tool is what keeps the slot
    // from following.
    moved({move(100, 100, 130, 130)});
    EXPECT_EQ(slot(0).x, first.x) << "slots are not tracked without a tool";
    EXPECT_EQ(view.drawCount, 0);
    const std::vector<Vertex> after = snapshot();
    for (size_t k = 0; k < before.size(); ++k) {
        ASSERT_EQ(after[k].x, before[k].x);
    }
}

// --- Animation mode ---

TEST_F(GoopixTouchesTest, AnimationModeDragChangesTheSpeedWithinItsClamps)
{
    struct Row {
        const char *name;
        float meshDy; // first finger's step, mesh units (up is positive)
        float expected;
    };
    // The speed starts at 0.25 and changes by the step divided by 480, then is held between 0.1
    // and 1. A step of 48 gives 0.25 + 0.1 = 0.35; a step of -96 would give 0.05 and is held at
    // 0.1.
    const Row rows[] = {
        {"up 48 raises by 0.1", 48, 0.35f},
        {"down 48 lowers by 0.1", -48, 0.15f},
        {"down 72 reaches the floor exactly", -72, 0.1f},
        {"down 96 is held at 0.1", -96, 0.1f},
        {"far down is held at 0.1", -400, 0.1f},
        {"far up is held at 1", 400, 1.0f},
        {"still finger keeps the speed", 0, 0.25f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        std::vector<float> told;
        engine->addObserver("animationSpeed", [&told](const char *, float value) { told.push_back(value); });
        engine->setAnimationMode(true);
        began({down(160, 30)});
        const std::vector<Vertex> before = snapshot();
        moved({move(160, 30, 160, 30 + row.meshDy)});
        EXPECT_FLOAT_EQ(engine->animationSpeed(), row.expected);
        // One notification is expected even when the finger stayed still or the value was clamped.
        ASSERT_EQ(told.size(), 1u) << "every change is told";
        EXPECT_EQ(told[0], engine->animationSpeed());
        // In animation mode the drag sets the speed and nothing else: no redraw, and the mesh
        // stays as it was.
        EXPECT_EQ(view.drawCount, 0);
        const std::vector<Vertex> after = snapshot();
        for (size_t k = 0; k < before.size(); ++k) {
            ASSERT_EQ(after[k].x, before[k].x);
            ASSERT_EQ(after[k].y, before[k].y);
        }
    }
}

TEST_F(GoopixTouchesTest, AnimationModeSpeedAccumulatesOverMoves)
{
    engine->setAnimationMode(true);
    began({down(160, 100)});
    moved({move(160, 100, 160, 124)}); // +0.05
    moved({move(160, 124, 160, 148)}); // +0.05
    // Compared with a tolerance, because two float additions need not land exactly on 0.35.
    EXPECT_NEAR(engine->animationSpeed(), 0.35f, 1e-6);
    moved({move(160, 148, 160, 100)}); // -0.1
    EXPECT_NEAR(engine->animationSpeed(), 0.25f, 1e-6);
}

// --- Touch ended ---

TEST_F(GoopixTouchesTest, EndedTouchShiftsTheSlotsDown)
{
    struct Row {
        const char *name;
        float liftX, liftY;
        float slot1X, slot2X, slot3X; // x of each slot afterwards (the landing x marks the finger)
        int count;
        ToolKind tool;
    };
    // Lifting the second finger copies the third slot into the second. Lifting the first copies
    // the second slot into the first and goes no further, so x reads 200, 200, 150. A point that
    // matches neither slot leaves all three alone, yet the count still drops from 3 to 2.
    const Row rows[] = {
        {"second finger: third moves into second", 200, 100, 100, 150, 150, 2, ToolKind::None},
        {"first finger: second moves into first, third stays", 100, 100, 200, 200, 150, 2, ToolKind::None},
        {"third finger: matches no lower slot", 150, 200, 100, 200, 150, 2, ToolKind::None},
        {"a point of no finger", 5, 5, 100, 200, 150, 2, ToolKind::None},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        began({down(100, 100), down(200, 100), down(150, 200)});
        ended({down(row.liftX, row.liftY)});
        EXPECT_EQ(engine->numTouches(), row.count);
        EXPECT_EQ(slot(0).x, row.slot1X);
        EXPECT_EQ(slot(1).x, row.slot2X);
        EXPECT_EQ(slot(2).x, row.slot3X);
        EXPECT_EQ(kindOf(engine->meltingTool()), row.tool);
    }
}

TEST_F(GoopixTouchesTest, ShiftedSlotCarriesAllFourFields)
{
    began({down(100, 100), down(200, 100), down(150, 200)});
    // Gives the third slot different current and previous points. Had the shift copied x and y
    // alone, the second slot would keep its own previous point, (200, 100).
    moved({move(150, 200, 155, 205)});
    ended({down(200, 100)});
    EXPECT_EQ(slot(1).x, 155.0f);
    EXPECT_EQ(slot(1).y, 205.0f);
    EXPECT_EQ(slot(1).origX, 150.0f);
    EXPECT_EQ(slot(1).origY, 200.0f);
}

TEST_F(GoopixTouchesTest, ToolSurvivesAnEndOnlyWhileThreeFingersRemain)
{
    began({down(100, 100), down(200, 100), down(150, 200)});
    // The fourth finger finds no slot and leaves the Swirl in place, but it is counted, which is
    // why the first lift below only brings the count back to three.
    began({down(50, 50)});
    const MeltingTool *swirl = engine->meltingTool();
    ASSERT_EQ(kindOf(swirl), ToolKind::Swirl);
    ended({down(50, 50)});
    EXPECT_EQ(engine->numTouches(), 3);
    // The same object must survive, not merely another tool of the same kind.
    EXPECT_EQ(engine->meltingTool(), swirl);
    ended({down(150, 200)});
    EXPECT_EQ(engine->numTouches(), 2);
    EXPECT_EQ(engine->meltingTool(), nullptr);
}

TEST_F(GoopixTouchesTest, MoreEndsThanFingersLeaveTheCountAtZero)
{
    began({down(100, 100)});
    // Three lifts against one finger down: plain subtraction would give -2, and the next landing
    // would then be counted wrongly.
    ended({down(100, 100), down(10, 10), down(20, 20)});
    EXPECT_EQ(engine->numTouches(), 0);
    EXPECT_EQ(engine->meltingTool(), nullptr);
}

TEST_F(GoopixTouchesTest, NewFingerAfterALiftChoosesAToolWithTheSlotsAsTheyStand)
{
    began({down(100, 100), down(200, 100)});
    ended({down(100, 100)}); // first lifted: slot 1 takes the second finger
    ASSERT_EQ(engine->numTouches(), 1);
    began({down(200, 180)});
    const MeltingTool *tool = engine->meltingTool();
    ASSERT_EQ(kindOf(tool), ToolKind::Zoom);
    // The count was one, so the new finger went into the second slot. The first holds (200, 100),
    // the midpoint with (200, 180) is (200, 140), and the 80 between them gives a radius of 20 +
    // 40 = 60.
    EXPECT_EQ(tool->getCenterX(), 200.0f);
    EXPECT_EQ(tool->getCenterY(), 140.0f);
    EXPECT_EQ(tool->getDistance(), 60.0f);
}

TEST_F(GoopixTouchesTest, ResetDropsCountAndToolButKeepsSlots)
{
    began({down(100, 100), down(200, 100)});
    engine->resetTouches();
    EXPECT_EQ(engine->numTouches(), 0);
    EXPECT_EQ(engine->meltingTool(), nullptr);
    EXPECT_EQ(slot(0).x, 100.0f);
    EXPECT_EQ(slot(1).x, 200.0f);
    // With the count back at zero, the next finger is treated as the first and overwrites the
    // first slot; the stale second slot has no part in the choice of tool.
    began({down(30, 40)});
    EXPECT_EQ(kindOf(engine->meltingTool()), ToolKind::Move);
    EXPECT_EQ(slot(0).x, 30.0f);
}

// What the mouse's ring and wheel fingers are told is what the tools do: each gesture's tool
// reaches as far as the tools say, and two fingers moved to the distance they name scale by it.
TEST_F(GoopixTouchesTest, TheToolsReachAsFarAsTheyTellTheMouse)
{
    const MeltingToolReach reach;
    struct Row {
        const char *name;
        TouchSet fingers;
        bool undoBrush;
        float expected;
    };
    // The three fingers of the last row form an equilateral triangle around (200, 220), each 40
    // from it: 260 - 220 = 40, and the lower two are 34.641016 across and 20 down.
    const float farthest = std::hypot(200.0f - 200.0f, 260.0f - 220.0f);
    const Row rows[] = {
        {"drag", {down(100, 100)}, false, reach.oneFingerReach()},
        {"undo brush", {down(100, 100)}, true, reach.oneFingerReach()},
        {"two fingers", {down(100, 100), down(160, 180)}, false, reach.twoFingerReach(100.0f)},
        {"three fingers", {down(200, 260), down(200 - 34.641016f, 200), down(200 + 34.641016f, 200)}, false,
         0.0f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        engine->resetTouches();
        engine->setUndo(row.undoBrush);
        began(row.fingers);
        const MeltingTool *tool = engine->meltingTool();
        ASSERT_NE(tool, nullptr);
        // The expected field is not read for three fingers. Their reach depends on the farthest
        // finger, so it is worked out from the centre the tool really has, which allows an exact
        // comparison.
        if (row.fingers.size() == 3) {
            float far = 0.0f;
            for (int k = 0; k < 3; ++k) {
                far = std::max(far, std::hypot(slot(k).x - tool->getCenterX(), slot(k).y - tool->getCenterY()));
            }
            EXPECT_EQ(tool->getDistance(), reach.threeFingerReach(far));
            EXPECT_NEAR(far, farthest, 0.5f);
        } else {
            EXPECT_EQ(tool->getDistance(), row.expected);
        }
        // Lifting all fingers ends the gesture before the next row switches the brush mode.
        ended(row.fingers);
    }
    engine->setUndo(false);
    EXPECT_EQ(reach.oneFingerReach(), 70.0f) << "the design's brush";

    // Two fingers 100 apart, moved apart to the distance the tools name for 1.3.
    const float landing = reach.twoFingerReach(100.0f);
    // Half the distance goes to each side of x = 200, so the midpoint stays put. By the pinch
    // rule, (distance + 20) / (2 * radius), a radius of 70 needs 1.3 * 140 - 20 = 162 between the
    // fingers, or 81 on each side.
    const float half = static_cast<float>(reach.twoFingerDistance(1.3, landing) / 2.0);
    began({down(150, 200), down(250, 200)});
    moved({move(150, 200, 200 - half, 200), move(250, 200, 200 + half, 200)});
    // The cast gives null for a tool of another type, and the assertion then stops the test before
    // it is used.
    const auto *zoom = dynamic_cast<const MeltingZoomTool *>(engine->meltingTool());
    ASSERT_NE(zoom, nullptr);
    EXPECT_NEAR(zoom->getLastZoom(), 1.3f, 1e-5f);
}
