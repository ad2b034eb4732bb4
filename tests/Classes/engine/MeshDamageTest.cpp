// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/MeshDamage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 5 x 4 grid of unit cells, stored column by column as the engine's.
std::vector<Vertex> grid()
{
    std::vector<Vertex> v;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            v.push_back(Vertex{float(i), float(j), float(i), float(j)});
        }
    }
    return v;
}

MeshDamage::Drawn drawnOf(const std::vector<Vertex> &v, float t = 1.0f)
{
    return MeshDamage::Drawn{v.data(), 5, 4, 4, 1, t, nullptr, nullptr};
}

using Extent = MeshDamage::Change::Extent;

} // namespace

TEST(MeshDamageTest, AMovedVertexDamagesItsNeighbourhoodBeforeAndAfter)
{
    MeshDamage damage;
    std::vector<Vertex> v = grid();
    EXPECT_EQ(damage.update(drawnOf(v)).extent, Extent::Everything) << "nothing to compare with";
    EXPECT_EQ(damage.update(drawnOf(v)).extent, Extent::Nothing);

    struct Case {
        const char *name;
        int i, j;
        float dx, dy;
        Rect bounds;
    };
    const Case cases[] = {
        // Vertex (2, 1) to (2.5, 1): its four cells span (1..3, 0..2).
        {"inside", 2, 1, 0.5f, 0.0f, Rect{1.0f, 0.0f, 2.0f, 2.0f}},
        // Back again: the same cells, from where it was.
        {"back", 2, 1, -0.5f, 0.0f, Rect{1.0f, 0.0f, 2.0f, 2.0f}},
        // The corner (0, 0) pulled out to (-2, 0): its one cell.
        {"corner", 0, 0, -2.0f, 0.0f, Rect{-2.0f, 0.0f, 3.0f, 1.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Vertex &p = v[static_cast<size_t>(c.i) * 4 + c.j];
        p.x += c.dx;
        p.y += c.dy;
        const MeshDamage::Change change = damage.update(drawnOf(v));
        ASSERT_EQ(change.extent, Extent::Part);
        EXPECT_EQ(change.bounds, c.bounds);
    }
}

TEST(MeshDamageTest, AnotherBlendOrGridIsNotCompared)
{
    std::vector<Vertex> v = grid();
    const MeshDamage::Drawn others[] = {
        drawnOf(v, 0.5f),
        MeshDamage::Drawn{v.data(), 4, 5, 1, 4, 1.0f, nullptr, nullptr},
        MeshDamage::Drawn{v.data(), 5, 4, 4, 1, 1.0f, nullptr, nullptr, 1},
    };
    for (const MeshDamage::Drawn &other : others) {
        MeshDamage damage;
        damage.update(drawnOf(v));
        EXPECT_EQ(damage.update(other).extent, Extent::Everything);
        EXPECT_EQ(damage.update(other).extent, Extent::Nothing) << "the same once more";
    }
    MeshDamage damage;
    damage.update(drawnOf(v));
    damage.forget();
    EXPECT_EQ(damage.update(drawnOf(v)).extent, Extent::Everything);
}

// A refinement that gains sub-points in a column of cells changes that column's cells alone.
TEST(MeshDamageTest, ACellRefinedAnewIsChangedAndOnlyIt)
{
    std::vector<Vertex> v = grid();
    MeshDamage damage;
    damage.update(drawnOf(v));
    // Column of cells 1 (between grid columns 1 and 2) gets a sub-point at 1.5: the mesh is
    // 6 x 4, column by column.
    std::vector<Vertex> refined;
    std::vector<float> across{0.0f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f};
    for (float place : across) {
        for (int j = 0; j < 4; ++j) {
            refined.push_back(Vertex{place, float(j), place, float(j)});
        }
    }
    const MeshDamage::Change change = damage.update(MeshDamage::Drawn{refined.data(), 6, 4, 4, 1, 1.0f, &across, nullptr});
    ASSERT_EQ(change.extent, Extent::Part);
    EXPECT_EQ(change.bounds, (Rect{1.0f, 0.0f, 1.0f, 3.0f}));
    // Back to the plain grid: the same cells.
    const MeshDamage::Change back = damage.update(drawnOf(v));
    ASSERT_EQ(back.extent, Extent::Part);
    EXPECT_EQ(back.bounds, (Rect{1.0f, 0.0f, 1.0f, 3.0f}));
}

TEST(MeshDamageTest, TheBlendedPositionsAreTheOnesBounded)
{
    MeshDamage damage;
    std::vector<Vertex> v = grid();
    damage.update(drawnOf(v, 0.5f));
    v[2 * 4 + 1].x += 2.0f; // drawn half way: at 3 rather than 4
    const MeshDamage::Change change = damage.update(drawnOf(v, 0.5f));
    ASSERT_EQ(change.extent, Extent::Part);
    EXPECT_EQ(change.bounds, (Rect{1.0f, 0.0f, 2.0f, 2.0f}));
}
