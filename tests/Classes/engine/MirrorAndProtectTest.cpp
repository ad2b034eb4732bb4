// SPDX-License-Identifier: GPL-3.0-or-later
// Mirrored gestures and the protect mask.
#include "Classes/engine/MeltFile.h"
#include "Classes/engine/UndoHistory.h"
#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/PropertyListReader.h"
#include "Classes/engine/Vertex.h"
#include "Classes/engine/tools/MeltingProtectTool.h"
#include "platform/foundation/PropertyList.h"

#include "ToolSettingsFixture.h"

#include <algorithm>
#include <functional>

namespace {

struct Gesture {
    const char *name;
    std::function<void(ToolSettingsTest &)> run;
};

} // namespace

class MirrorTest : public ToolSettingsTest {
protected:
    // Each vertex against its mirror image across the vertical centre line (and, four ways,
    // the horizontal one): the largest miss in mesh units, and how far the melt moved anything.
    void expectSymmetric(bool fourWay)
    {
        const Vertex &corner = vertex(columns() - 1, rows() - 1);
        const float width = corner.origX, height = corner.origY;
        double worst = 0.0, moved = 0.0;
        for (int i = 0; i < columns(); ++i) {
            for (int j = 0; j < rows(); ++j) {
                const Vertex &v = vertex(i, j);
                const Vertex &across = vertex(columns() - 1 - i, j);
                moved = std::max(moved, double(std::hypot(v.x - v.origX, v.y - v.origY)));
                worst = std::max({worst, std::fabs(double(v.x) + across.x - width), std::fabs(double(v.y) - across.y)});
                if (fourWay) {
                    const Vertex &below = vertex(i, rows() - 1 - j);
                    worst = std::max({worst, std::fabs(double(v.x) - below.x), std::fabs(double(v.y) + below.y - height)});
                }
            }
        }
        EXPECT_GT(moved, 0.2) << "the gesture melts";
        // The rest grid itself is symmetric only to its float rounding, about 3e-5 here.
        EXPECT_LT(worst, 2e-4) << "largest shift " << moved;
    }
};

// Every tool, on one side of the centre line and across it, gives a symmetric grid.
TEST_F(MirrorTest, EveryToolMirrorsSymmetrically)
{
    const Gesture gestures[] = {
        {"drag", [](ToolSettingsTest &t) { t.drag(100.0f, 300.0f, 18.0f, -11.0f, 5); }},
        {"drag across the centre line", [](ToolSettingsTest &t) { t.drag(150.0f, 230.0f, 25.0f, 6.0f, 5); }},
        {"bulge", [](ToolSettingsTest &t) { t.spread(90.0f, 150.0f, 20.0f, 36.0f, 5); }},
        {"bulge on the centre", [](ToolSettingsTest &t) { t.spread(160.0f, 230.0f, 20.0f, 36.0f, 5); }},
        {"swirl", [](ToolSettingsTest &t) { t.swirl(110.0f, 320.0f, 30.0f, 0.7f, 5); }},
        {"swirl on the centre", [](ToolSettingsTest &t) { t.swirl(165.0f, 225.0f, 30.0f, 0.7f, 5); }},
        {"undo brush", [](ToolSettingsTest &t) {
             t.drag(100.0f, 300.0f, 18.0f, -11.0f, 5);
             t.engine->setUndo(true);
             t.drag(112.0f, 292.0f, 6.0f, 3.0f, 4);
             t.engine->setUndo(false);
         }},
    };
    for (const MirrorMode mode : {MirrorMode::LeftRight, MirrorMode::FourWay}) {
        for (const Gesture &gesture : gestures) {
            SCOPED_TRACE(testing::Message() << gesture.name << (mode == MirrorMode::FourWay ? ", four ways" : ", left and right"));
            ToolSettings::shared().mirror = mode;
            makeEngine();
            gesture.run(*this);
            expectSymmetric(mode == MirrorMode::FourWay);
        }
    }
}

// Mirroring off is the design's melt to the bit.
TEST_F(MirrorTest, OffLeavesTheGestureAlone)
{
    drag(100.0f, 300.0f, 18.0f, -11.0f, 5);
    const std::vector<Vertex> plain = grid();
    makeEngine();
    drag(100.0f, 300.0f, 18.0f, -11.0f, 5);
    EXPECT_EQ(std::memcmp(plain.data(), grid().data(), plain.size() * sizeof(Vertex)), 0);
    // The right half stays at rest without the mirror.
    for (int i = 30; i < columns(); ++i) {
        for (int j = 0; j < rows(); ++j) {
            ASSERT_TRUE(atRest(vertex(i, j)));
        }
    }
}

class ProtectTest : public ToolSettingsTest {
protected:
    // Paints a protected patch around a point with a few strokes of the protect brush.
    void protectAround(float x, float y)
    {
        ToolSettings::shared().protect = ToolSettings::Protect::Paint;
        drag(x - 10.0f, y, 20.0f, 0.0f, 4);
        drag(x, y - 10.0f, 0.0f, 20.0f, 4);
        ToolSettings::shared().protect = ToolSettings::Protect::Off;
    }
    std::vector<size_t> protectedVertices() const
    {
        std::vector<size_t> out;
        for (size_t k = 0; k < engine->freedom().size(); ++k) {
            if (engine->freedom()[k] == 0.0f) {
                out.push_back(k);
            }
        }
        return out;
    }
};

// Protected vertices keep their bits through drags, bulges, swirls and the flow, while the
// melt goes on around them.
TEST_F(ProtectTest, ProtectedVerticesNeverMove)
{
    drag(120.0f, 260.0f, 10.0f, 6.0f, 3); // some melt to keep
    protectAround(160.0f, 230.0f);
    const std::vector<size_t> held = protectedVertices();
    ASSERT_GT(held.size(), 20u);
    const std::vector<Vertex> before = grid();
    EXPECT_EQ(engine->freedom().size(), before.size());

    drag(130.0f, 230.0f, 60.0f, 10.0f, 8);
    spread(160.0f, 230.0f, 20.0f, 40.0f, 5);
    swirl(160.0f, 230.0f, 35.0f, 0.9f, 5);
    engine->setOrientation(Vertex{0.4f, -0.7f, 0.0f, 0.0f});
    for (int k = 0; k < 20; ++k) {
        engine->accelerometerTimerFired(nullptr);
    }
    const std::vector<Vertex> after = grid();
    size_t movedElsewhere = 0;
    for (size_t k = 0; k < after.size(); ++k) {
        if (engine->freedom()[k] == 0.0f) {
            ASSERT_TRUE(sameBits(after[k], before[k])) << "vertex " << k;
        } else if (!sameBits(after[k], before[k])) {
            ++movedElsewhere;
        }
    }
    EXPECT_GT(movedElsewhere, 200u);
}

// A vertex half free goes part of the way; Shift's brush frees the patch again.
TEST_F(ProtectTest, FreedomScalesTheMoveAndFreeingPaintsItBack)
{
    protectAround(160.0f, 230.0f);
    const std::vector<size_t> held = protectedVertices();
    ASSERT_FALSE(held.empty());
    size_t partial = 0;
    for (const float f : engine->freedom()) {
        partial += f > 0.0f && f < 1.0f;
    }
    EXPECT_GT(partial, 0u) << "the brush's rim protects partly";

    ToolSettings::shared().protect = ToolSettings::Protect::Free;
    drag(150.0f, 230.0f, 20.0f, 0.0f, 4);
    drag(160.0f, 220.0f, 0.0f, 20.0f, 4);
    ToolSettings::shared().protect = ToolSettings::Protect::Off;
    EXPECT_TRUE(protectedVertices().empty());
    const std::vector<Vertex> before = grid();
    drag(150.0f, 230.0f, 20.0f, 0.0f, 4);
    const std::vector<Vertex> after = grid();
    size_t movedAgain = 0;
    for (const size_t k : held) {
        movedAgain += !sameBits(before[k], after[k]);
    }
    EXPECT_EQ(movedAgain, held.size());
}

// The undo brush is not held back: it takes protected vertices home too.
TEST_F(ProtectTest, UndoBrushIgnoresTheMask)
{
    drag(140.0f, 230.0f, 20.0f, 0.0f, 4);
    protectAround(160.0f, 230.0f);
    const std::vector<Vertex> before = grid();
    engine->setUndo(true);
    drag(160.0f, 230.0f, 1.0f, 0.0f, 6);
    size_t back = 0;
    for (const size_t k : protectedVertices()) {
        const Vertex &v = engine->vertices()[k];
        back += std::hypot(v.x - v.origX, v.y - v.origY) < std::hypot(before[k].x - v.origX, before[k].y - v.origY);
    }
    EXPECT_GT(back, 10u);
}

// One stroke is one step of the history, which brings the mask back with the grid.
TEST_F(ProtectTest, EachStrokeIsOneStepOfTheHistory)
{
    UndoHistory history;
    history.reset(engine);
    protectAround(160.0f, 230.0f); // two strokes
    EXPECT_TRUE(history.record(MeltingProtectTool::registration().step, engine)) << "the grid is as it was, the mask is not";
    EXPECT_EQ(history.undoCount(), 1);
    const std::vector<float> painted = engine->freedom();
    ToolSettings::shared().protect = ToolSettings::Protect::Paint;
    drag(100.0f, 100.0f, 10.0f, 0.0f, 3);
    ToolSettings::shared().protect = ToolSettings::Protect::Off;
    EXPECT_TRUE(history.record(MeltingProtectTool::registration().step, engine));
    EXPECT_EQ(history.undoCount(), 2);
    EXPECT_FALSE(history.record(MeltingProtectTool::registration().step, engine)) << "nothing new";

    const UndoHistory::State *state = history.undo();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->freedom, painted);
    ASSERT_TRUE(engine->setFreedom(state->freedom));
    EXPECT_EQ(engine->freedom(), painted);
    state = history.undo();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->freedom.empty());
    ASSERT_TRUE(engine->setFreedom(state->freedom));
    EXPECT_TRUE(engine->freedom().empty());
}

// The mask goes into the mesh dictionary (the autosave and melt files) only when there is one,
// and comes back to the bit; one that does not fit the grid is refused.
TEST_F(ProtectTest, MaskIsSavedWithTheMeshOnlyWhenThereIsOne)
{
    EXPECT_FALSE(engine->createMeshDirectory().value(QStringLiteral("Freedom")));
    protectAround(160.0f, 230.0f);
    const PropertyList mesh = engine->createMeshDirectory();
    ASSERT_TRUE(mesh.value(QStringLiteral("Freedom")));
    const std::vector<float> painted = engine->freedom();
    makeEngine();
    ASSERT_TRUE(engine->readMeshDictionary(mesh));
    EXPECT_EQ(engine->freedom(), painted);

    EXPECT_FALSE(engine->setFreedom(std::vector<float>(3, 0.5f)));
    EXPECT_FALSE(engine->setFreedom(std::vector<float>(painted.size(), 1.5f)));
    EXPECT_EQ(engine->freedom(), painted);
    EXPECT_TRUE(engine->setFreedom(std::vector<float>(painted.size(), 1.0f)));
    EXPECT_TRUE(engine->freedom().empty()) << "all free is no mask";
}

// A melt file is written as version 2 with the mask in its mesh; one of version 1 still opens.
TEST_F(ProtectTest, MeltFilesCarryTheMaskAndVersionOneStillOpens)
{
    protectAround(160.0f, 230.0f);
    MeltFile melt;
    melt.mesh = engine->createMeshDirectory();
    melt.texture.insert(QStringLiteral("RenderWidth"), PropertyList::integer(320));
    const auto bytes = melt.encode();
    ASSERT_TRUE(bytes);
    const auto root = PropertyListReader::read(*bytes);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->value(QStringLiteral("Version"))->toInteger(), 2);
    const auto back = MeltFile::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->mesh == melt.mesh);
    makeEngine();
    ASSERT_TRUE(engine->readMeshDictionary(back->mesh));
    EXPECT_FALSE(protectedVertices().empty());

    PropertyList old = *root;
    old.insert(QStringLiteral("Version"), PropertyList::integer(1));
    old.insert(QStringLiteral("Mesh"), Goopix::initWithView(&view, Image(QImage(8, 8, QImage::Format_RGBA8888)))->createMeshDirectory());
    const auto oldBytes = BinaryPropertyListWriter::write(old);
    ASSERT_TRUE(oldBytes);
    QString error;
    const auto opened = MeltFile::decode(*oldBytes, &error);
    ASSERT_TRUE(opened) << error.toStdString();
    ASSERT_TRUE(engine->readMeshDictionary(opened->mesh));
    EXPECT_TRUE(engine->freedom().empty());
}
