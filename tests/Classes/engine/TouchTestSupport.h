// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the touch-layer tests: an engine over a fake view, fingers in view points, slot checks.
#include "Classes/engine/Goopix.h"
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "Classes/engine/tools/MeltingSwirlTool.h"
#include "Classes/engine/tools/MeltingUndoTool.h"
#include "Classes/engine/tools/MeltingToolReach.h"
#include "Classes/engine/tools/MeltingZoomTool.h"
#include "platform/foundation/ManualRunLoop.h"

#include "FakeEngineView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

namespace {

// Sets up the ground that touch tests stand on: an engine over a fake view, with helpers that turn
// mesh positions into touches and read back what the engine made of them. A test builds touches
// with down and move, sends them in through began, moved and ended, then looks at slots, vertices
// or the kind of tool. The engine is made with the fixture's view and then handed to that view,
// and the fixture's manual loop is the main run loop for the length of a test.
constexpr float kViewHeight = 460.0f;

// Fingers are given in mesh space; the fake view is not turned, so the view point has y flipped.
Touch down(float meshX, float meshY) { return Touch{0, meshX, kViewHeight - meshY, meshX, kViewHeight - meshY}; }
Touch move(float fromX, float fromY, float toX, float toY)
{
    return Touch{0, toX, kViewHeight - toY, fromX, kViewHeight - fromY};
}

enum class ToolKind { None, Move, Zoom, Swirl, Undo };

// Compares exact dynamic types, so a class derived from one of these tools gives None, just as a
// null pointer does. A new tool needs its own branch here before a test can tell it from no tool.
ToolKind kindOf(const MeltingTool *tool)
{
    if (!tool) {
        return ToolKind::None;
    }
    if (typeid(*tool) == typeid(MeltingMoveTool)) {
        return ToolKind::Move;
    }
    if (typeid(*tool) == typeid(MeltingZoomTool)) {
        return ToolKind::Zoom;
    }
    if (typeid(*tool) == typeid(MeltingSwirlTool)) {
        return ToolKind::Swirl;
    }
    if (typeid(*tool) == typeid(MeltingUndoTool)) {
        return ToolKind::Undo;
    }
    return ToolKind::None;
}

class GoopixTouchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::setMain(loop);
        engine = Goopix::initWithView(&view, Image(QImage(8, 8, QImage::Format_RGBA8888)));
        view.setMelter(engine);
        ASSERT_EQ(engine->columns(), 40);
        ASSERT_EQ(engine->rows(), 57);
    }
    void TearDown() override
    {
        // The accelerometer mode is switched off while the loop is still installed, before the
        // main loop is taken away.
        engine->setAccelerometerMode(false);
        RunLoop::setMain(nullptr);
    }

    void began(const TouchSet &touches) { engine->touchesBegan(touches, nullptr); }
    void moved(const TouchSet &touches) { engine->touchesMoved(touches, nullptr); }
    void ended(const TouchSet &touches) { engine->touchesEnded(touches, nullptr); }

    const Vertex &slot(int k) const { return engine->touchPoint(k); }
    // The grid lies column after column: with 57 rows, vertex (2, 3) is element 2 * 57 + 3 = 117.
    Vertex &vertex(int i, int j) { return engine->vertices()[i * engine->rows() + j]; }

    // Interior vertices strictly within `radius` of (x, y): what a selection must hold.
    int interiorWithin(float x, float y, float radius)
    {
        int count = 0;
        // Both loops leave out the outermost columns and rows, so at 40 by 57 at most 38 * 55 =
        // 2090 vertices can count.
        for (int i = 1; i < engine->columns() - 1; ++i) {
            for (int j = 1; j < engine->rows() - 1; ++j) {
                const Vertex &v = vertex(i, j);
                if (std::hypot(static_cast<double>(x - v.x), static_cast<double>(y - v.y)) < radius) {
                    ++count;
                }
            }
        }
        return count;
    }

    // Every vertex as it stands, to see what an event changed.
    std::vector<Vertex> snapshot() const
    {
        const Vertex *v = engine->vertices();
        return std::vector<Vertex>(v, v + engine->columns() * engine->rows());
    }

    std::shared_ptr<ManualRunLoop> loop = std::make_shared<ManualRunLoop>();
    FakeEngineView view;
    std::shared_ptr<Goopix> engine;
};

void expectSlot(const Vertex &slot, float x, float y)
{
    EXPECT_EQ(slot.x, x);
    EXPECT_EQ(slot.y, y);
    EXPECT_EQ(slot.origX, x) << "a landing finger's previous position is where it landed";
    EXPECT_EQ(slot.origY, y);
}

} // namespace
