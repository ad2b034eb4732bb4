// SPDX-License-Identifier: GPL-3.0-or-later
// The user's brush size and strength, and the finer grids.
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "Classes/engine/tools/MeltingProtectTool.h"
#include "Classes/engine/tools/MeltingSwirlTool.h"
#include "Classes/engine/tools/MeltingUndoTool.h"
#include "Classes/engine/tools/MeltingZoomTool.h"
#include "Classes/engine/Vertex.h"

#include "ToolSettingsFixture.h"

#include <algorithm>
#include <typeinfo>

namespace {

enum class Kind { Move, Undo, Zoom, Swirl };

const char *nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Move: return "move";
    case Kind::Undo: return "undo";
    case Kind::Zoom: return "zoom";
    case Kind::Swirl: return "swirl";
    }
    return "";
}

// What one step of a tool does to a vertex near its centre, as the number that strength scales:
// the drag's distance, the share of the way back to rest, the logarithm of the bulge's scale,
// the swirl's angle.
double effect(Kind kind, float strength)
{
    const float cx = 100.0f, cy = 200.0f, radius = 70.0f;
    Vertex v = kind == Kind::Undo ? Vertex{cx + 12.0f, cy - 9.0f, cx, cy} : Vertex{cx + 20.0f, cy + 10.0f, cx + 20.0f, cy + 10.0f};
    const Vertex before = v;
    Vertex *pointers[] = {&v};
    std::unique_ptr<MeltingTool> tool;
    switch (kind) {
    case Kind::Move: tool = std::make_unique<MeltingMoveTool>(pointers, 1, nullptr); break;
    case Kind::Undo: tool = std::make_unique<MeltingUndoTool>(pointers, 1, nullptr); break;
    case Kind::Zoom: tool = std::make_unique<MeltingZoomTool>(pointers, 1, nullptr); break;
    case Kind::Swirl: tool = std::make_unique<MeltingSwirlTool>(pointers, 1, nullptr); break;
    }
    tool->setCenter(Vertex{cx, cy, 0.0f, 0.0f});
    tool->setDistance(radius);
    MeltingToolContext context;
    context.strength = strength;
    tool->setContext(context);
    // Fingers: the first moves 6 right; two 30 apart spread to 44; three turn by 0.2 about the centre.
    Vertex first{cx + 6.0f, cy, cx, cy};
    Vertex second{cx + 44.0f, cy, cx + 30.0f, cy};
    Vertex third{0.0f, 0.0f, 0.0f, 0.0f};
    if (kind == Kind::Zoom) {
        first = Vertex{cx, cy, cx, cy};
    }
    if (kind == Kind::Swirl) {
        auto on = [&](double a) { return std::pair<float, float>{cx + 30.0f * float(std::cos(a)), cy + 30.0f * float(std::sin(a))}; };
        Vertex *records[] = {&first, &second, &third};
        for (int k = 0; k < 3; ++k) {
            const auto [fx, fy] = on(k * 2.094395102);
            const auto [x, y] = on(k * 2.094395102 + 0.2);
            *records[k] = Vertex{x, y, fx, fy};
        }
    }
    tool->touchesMovedTo(first, second, third);
    const double bx = before.x - cx, by = before.y - cy, ax = v.x - cx, ay = v.y - cy;
    switch (kind) {
    case Kind::Move: return std::hypot(v.x - before.x, v.y - before.y);
    case Kind::Undo: return 1.0 - std::hypot(v.x - v.origX, v.y - v.origY) / std::hypot(before.x - before.origX, before.y - before.origY);
    case Kind::Zoom: return std::log(std::hypot(ax, ay) / std::hypot(bx, by));
    case Kind::Swirl: return std::atan2(bx * ay - by * ax, bx * ax + by * ay);
    }
    return 0.0;
}

} // namespace

// Strength scales what every tool does in one step: the drag's step, the undo brush's share (at
// most the whole way), the bulge's exponent and the swirl's angle.
TEST(BrushStrengthTest, ScalesEachToolsStep)
{
    const Kind kinds[] = {Kind::Move, Kind::Undo, Kind::Zoom, Kind::Swirl};
    const float strengths[] = {0.25f, 0.5f, 2.0f, 4.0f};
    for (const Kind kind : kinds) {
        const double unit = effect(kind, 1.0f);
        ASSERT_GT(std::fabs(unit), 1e-3) << nameOf(kind);
        for (const float strength : strengths) {
            SCOPED_TRACE(testing::Message() << nameOf(kind) << " at " << strength);
            double expected = unit * strength;
            if (kind == Kind::Undo) {
                expected = std::min(expected, 1.0); // never beyond the rest position
            }
            EXPECT_NEAR(effect(kind, strength), expected, 1e-4 * std::max(1.0, std::fabs(expected)));
        }
    }
}

TEST(BrushStrengthTest, ClampsToAQuarterAndFourTimes)
{
    EXPECT_EQ(BrushSettings::clamp(0.1f), 0.25f);
    EXPECT_EQ(BrushSettings::clamp(9.0f), 4.0f);
    EXPECT_EQ(BrushSettings::clamp(std::nanf("")), 0.25f);
    EXPECT_EQ(BrushSettings::clamp(1.5f), 1.5f);
}

// Size scales every tool's reach, and with it the selection; the fingers' own reach still sets
// the bulge's scale, so a small brush does not pinch at the first move.
TEST_F(ToolSettingsTest, SizeScalesEveryToolsReachAndSelection)
{
    struct Row {
        const char *name;
        bool undoBrush;
        ToolSettings::Protect protect;
        int fingers;
    };
    const Row table[] = {
        {"drag", false, ToolSettings::Protect::Off, 1},
        {"undo brush", true, ToolSettings::Protect::Off, 1},
        {"protect brush", false, ToolSettings::Protect::Paint, 1},
        {"bulge", false, ToolSettings::Protect::Off, 2},
        {"swirl", false, ToolSettings::Protect::Off, 3},
    };
    const float sizes[] = {1.0f, 0.25f, 0.5f, 2.0f, 4.0f};
    const TouchSet fingers = {at(1, 160.0f, 230.0f), at(2, 200.0f, 230.0f), at(3, 180.0f, 260.0f)};
    for (const Row &row : table) {
        float unit = 0.0f;
        for (const float size : sizes) {
            SCOPED_TRACE(testing::Message() << row.name << " at size " << size);
            ToolSettings::shared().brush.size = size;
            ToolSettings::shared().protect = row.protect;
            engine->setUndo(row.undoBrush);
            engine->resetTouches();
            engine->touchesBegan(TouchSet(fingers.begin(), fingers.begin() + row.fingers), nullptr);
            const MeltingTool *tool = engine->meltingTool();
            ASSERT_TRUE(tool);
            if (size == 1.0f) {
                unit = tool->getDistance();
            }
            EXPECT_EQ(tool->getDistance(), unit * size);
            // The selection is every interior vertex strictly within the truncated reach.
            const int radius = static_cast<int>(unit * size);
            int within = 0;
            for (int i = 1; i < columns() - 1; ++i) {
                for (int j = 1; j < rows() - 1; ++j) {
                    const Vertex &v = vertex(i, j);
                    within += std::sqrt((tool->getCenterX() - v.x) * (tool->getCenterX() - v.x) +
                                        (tool->getCenterY() - v.y) * (tool->getCenterY() - v.y)) < static_cast<float>(radius);
                }
            }
            EXPECT_EQ(engine->numSelectedVertices(), within);
        }
    }
    engine->resetTouches();
}

// A bulge's fingers that keep their spread scale the picture by the same factor at any size.
TEST_F(ToolSettingsTest, SmallBrushBulgesByTheFingersSpread)
{
    for (const float size : {1.0f, 0.5f}) {
        ToolSettings::shared().brush.size = size;
        engine->touchesBegan({at(1, 140.0f, 230.0f), at(2, 180.0f, 230.0f)}, nullptr);
        engine->touchesMoved({from(1, 140.0f, 230.0f, 130.0f, 230.0f), from(2, 180.0f, 230.0f, 190.0f, 230.0f)}, nullptr);
        const auto *zoom = dynamic_cast<const MeltingZoomTool *>(engine->meltingTool());
        ASSERT_TRUE(zoom);
        EXPECT_FLOAT_EQ(zoom->getLastZoom(), (60.0f + 20.0f) / (40.0f + 40.0f)) << "size " << size;
        engine->resetTouches();
    }
}

// The mouse's finger asks for more: at a gain of 1 / 0.35 the vertex under a dragged pointer
// follows the pointer; a finger on the glass keeps the design's 35 %.
TEST_F(ToolSettingsTest, TouchGainScalesTheGesturesStrength)
{
    const int i = 20, j = 28;
    const float x = vertex(i, j).x, y = vertex(i, j).y;
    Touch landing = at(1, x, y);
    landing.gain = 1.0f / 0.35f;
    engine->touchesBegan({landing}, nullptr);
    Touch step = from(1, x, y, x + 4.0f, y);
    step.gain = landing.gain;
    engine->touchesMoved({step}, nullptr);
    EXPECT_NEAR(vertex(i, j).x, x + 4.0f, 1e-4);
    engine->touchesEnded({at(1, x + 4.0f, y)}, nullptr);

    makeEngine();
    engine->touchesBegan({at(1, x, y)}, nullptr);
    engine->touchesMoved({from(1, x, y, x + 4.0f, y)}, nullptr);
    EXPECT_EQ(vertex(i, j).x, x + 4.0f * 0.35f);
}

TEST_F(ToolSettingsTest, DetailSetsTheGridOfNewPicturesOnly)
{
    const struct {
        int detail;
        int columns;
        int rows;
    } table[] = {{8, 40, 57}, {4, 80, 115}, {2, 160, 230}};
    for (const auto &row : table) {
        ToolSettings::shared().detail = row.detail;
        const std::shared_ptr<Goopix> before = engine;
        const int beforeColumns = before->columns();
        makeEngine();
        EXPECT_EQ(columns(), row.columns) << row.detail;
        EXPECT_EQ(rows(), row.rows) << row.detail;
        // The grid still spans the frame.
        EXPECT_FLOAT_EQ(vertex(columns() - 1, rows() - 1).origX, 320.0f);
        EXPECT_FLOAT_EQ(vertex(columns() - 1, rows() - 1).origY, 460.0f);
        EXPECT_EQ(before->columns(), beforeColumns) << "an engine made before keeps its grid";
    }
    // A saved melt keeps the grid it was made on, whatever the setting says now.
    const PropertyList mesh = engine->createMeshDirectory();
    ToolSettings::shared().detail = 8;
    makeEngine();
    ASSERT_TRUE(engine->readMeshDictionary(mesh));
    EXPECT_EQ(columns(), 160);
    EXPECT_EQ(rows(), 230);
}

// Half the brush on the 4-point grid melts a quarter of the area, and the rest stays at rest.
TEST_F(ToolSettingsTest, HalfBrushOnTheFinerGridMeltsAQuarterOfTheArea)
{
    auto meltedArea = [&](float *farthest) {
        drag(161.0f, 233.0f, 3.0f, 0.0f, 1);
        const float cell = (vertex(1, 0).origX - vertex(0, 0).origX) * (vertex(0, 1).origY - vertex(0, 0).origY);
        int moved = 0;
        *farthest = 0.0f;
        for (const Vertex &v : grid()) {
            if (!atRest(v)) {
                ++moved;
                *farthest = std::max(*farthest, std::hypot(v.origX - 161.0f, v.origY - 233.0f));
            }
        }
        return static_cast<double>(moved) * cell;
    };
    float reachToday = 0.0f;
    const double today = meltedArea(&reachToday);
    EXPECT_LT(reachToday, 70.0f);

    ToolSettings::shared().detail = 4;
    ToolSettings::shared().brush.size = 0.5f;
    makeEngine();
    float reachNow = 0.0f;
    const double now = meltedArea(&reachNow);
    EXPECT_LT(reachNow, 35.0f) << "every vertex beyond the half reach stays exactly at rest";
    EXPECT_NEAR(now / today, 0.25, 0.02);
}

// The tools are functions of position: the same gestures on the 4-point grid give the same
// displacement field, sampled more finely. Where the 8-point grid has a vertex, the 4-point
// grid's field, read between its own vertices, agrees within a small tolerance.
TEST_F(ToolSettingsTest, FinerGridSamplesTheSameDisplacementField)
{
    auto melt = [&] {
        drag(120.0f, 300.0f, 24.0f, -16.0f, 6);
        spread(200.0f, 160.0f, 20.0f, 34.0f, 5);
        swirl(150.0f, 220.0f, 30.0f, 0.6f, 6);
    };
    melt();
    const std::vector<Vertex> coarse = grid();
    const int coarseColumns = columns(), coarseRows = rows();
    ToolSettings::shared().detail = 4;
    makeEngine();
    melt();
    const std::vector<Vertex> fine = grid();
    const int fineColumns = columns(), fineRows = rows();
    const float stepX = fine[static_cast<size_t>(fineRows)].origX - fine[0].origX;
    const float stepY = fine[1].origY - fine[0].origY;

    double worst = 0.0, largest = 0.0;
    for (int i = 1; i < coarseColumns - 1; ++i) {
        for (int j = 1; j < coarseRows - 1; ++j) {
            const Vertex &c = coarse[static_cast<size_t>(i) * coarseRows + j];
            const int fi = std::min(static_cast<int>(c.origX / stepX), fineColumns - 2);
            const int fj = std::min(static_cast<int>(c.origY / stepY), fineRows - 2);
            const double u = (c.origX - fi * stepX) / stepX, w = (c.origY - fj * stepY) / stepY;
            auto shift = [&](int a, int b, bool across) {
                const Vertex &v = fine[static_cast<size_t>(a) * fineRows + b];
                return across ? double(v.x) - v.origX : double(v.y) - v.origY;
            };
            for (const bool across : {true, false}) {
                const double field = (1 - u) * (1 - w) * shift(fi, fj, across) + u * (1 - w) * shift(fi + 1, fj, across) +
                                     (1 - u) * w * shift(fi, fj + 1, across) + u * w * shift(fi + 1, fj + 1, across);
                const double here = across ? double(c.x) - c.origX : double(c.y) - c.origY;
                worst = std::max(worst, std::fabs(field - here));
                largest = std::max(largest, std::fabs(here));
            }
        }
    }
    EXPECT_GT(largest, 5.0) << "the gestures melt";
    EXPECT_LT(worst, 0.15) << "of a largest shift of " << largest;
}
