// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchTestSupport.h"

// --- Undo brushes ---

class GoopixUndoBrushTest : public GoopixTouchesTest {
protected:
    // Every interior vertex displaced by (+4, -3), so each brush's pull is measurable.
    void melt()
    {
        for (int i = 1; i < engine->columns() - 1; ++i) {
            for (int j = 1; j < engine->rows() - 1; ++j) {
                vertex(i, j).x += 4.0f;
                vertex(i, j).y -= 3.0f;
            }
        }
    }

    // The undo tool's pull on a vertex as it stood, for a brush centred at (cx, cy).
    static Vertex pulled(const Vertex &v, double cx, double cy)
    {
        const double d = std::hypot(cx - v.x, cy - v.y);
        const double w = std::clamp((70.0 - d) / 70.0, 0.0, 1.0);
        const double k = 0.25 * w;
        return Vertex{static_cast<float>(k * v.origX + (1 - k) * v.x),
                      static_cast<float>(k * v.origY + (1 - k) * v.y), v.origX, v.origY};
    }

    struct Brush {
        double selectX, selectY; // where the selection is taken
        double centerX, centerY; // where the pull is centred
    };

    // Checks every vertex against the brushes applied in order.
    void expectBrushes(const std::vector<Vertex> &before, const std::vector<Brush> &brushes)
    {
        std::vector<Vertex> expected = before;
        const int m = engine->rows();
        for (const Brush &brush : brushes) {
            for (int i = 1; i < engine->columns() - 1; ++i) {
                for (int j = 1; j < m - 1; ++j) {
                    Vertex &v = expected[i * m + j];
                    if (std::hypot(brush.selectX - v.x, brush.selectY - v.y) < 70.0) {
                        v = pulled(v, brush.centerX, brush.centerY);
                    }
                }
            }
        }
        const std::vector<Vertex> after = snapshot();
        int changed = 0;
        for (size_t k = 0; k < after.size(); ++k) {
            ASSERT_NEAR(after[k].x, expected[k].x, 1e-4) << "vertex " << k;
            ASSERT_NEAR(after[k].y, expected[k].y, 1e-4) << "vertex " << k;
            changed += after[k].x != before[k].x ? 1 : 0;
        }
        EXPECT_GT(changed, 0);
    }
};

TEST_F(GoopixUndoBrushTest, TwoFingersAreTwoBrushes)
{
    engine->setUndo(true);
    melt();
    began({down(80, 100), down(240, 110)});
    const std::vector<Vertex> before = snapshot();
    // The second finger takes a long step: its brush is centred where it was, selected where it is.
    moved({move(80, 100, 82, 101), move(240, 110, 270, 110)});
    expectBrushes(before, {{80, 100, 80, 100}, {270, 110, 240, 110}});
    EXPECT_EQ(view.drawCount, 1) << "the extra brushes draw no frame of their own";

    // The next event's first brush is aimed at where the first finger is now.
    const MeltingTool *tool = engine->meltingTool();
    EXPECT_EQ(tool->getCenterX(), 82.0f);
    EXPECT_EQ(tool->getCenterY(), 101.0f);
    EXPECT_EQ(tool->selectionSize(), interiorWithin(82, 101, 70));

    // A vertex near the third region is out of reach with two fingers.
    EXPECT_EQ(vertex(20, 45).x, before[20 * engine->rows() + 45].x);
}

TEST_F(GoopixUndoBrushTest, ThreeFingersAreThreeBrushes)
{
    engine->setUndo(true);
    melt();
    began({down(80, 100), down(240, 110), down(160, 360)});
    const std::vector<Vertex> before = snapshot();
    moved({move(80, 100, 82, 101), move(240, 110, 270, 110), move(160, 360, 150, 340)});
    expectBrushes(before, {{80, 100, 80, 100}, {270, 110, 240, 110}, {150, 340, 160, 360}});
    EXPECT_EQ(view.drawCount, 1);
}

TEST_F(GoopixUndoBrushTest, FlowTurnsTheBrushesBackIntoTheZoom)
{
    engine->setUndo(true);
    engine->setAccelerometerMode(true);
    melt();
    began({down(80, 100), down(240, 110)});
    ASSERT_EQ(kindOf(engine->meltingTool()), ToolKind::Zoom);
    // Near the second finger's new point but outside the zoom's reach (radius 100 around
    // (160, 105)): only a second brush could move it.
    const Vertex nearSecond = vertex(35, 13);
    moved({move(80, 100, 82, 101), move(240, 110, 270, 110)});
    EXPECT_EQ(vertex(35, 13).x, nearSecond.x);
    EXPECT_EQ(vertex(35, 13).y, nearSecond.y);
}

