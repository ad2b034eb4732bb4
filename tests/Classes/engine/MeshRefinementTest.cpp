// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/MeshRefinement.h"
#include "Classes/engine/RefinedMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// An n × m grid over 320 × 460 as the engine lays it out (column by column), with the current
// positions moved by `move` from the rest ones.
std::vector<Vertex> grid(int n, int m, const std::function<void(Vertex &)> &move = {})
{
    // Entry (i, j) sits at i * m + j, so a step of m moves one column across and a step of 1 moves
    // one row. The tests below index by hand on this rule, while the refined result is stored the
    // other way, row by row.
    std::vector<Vertex> g(static_cast<size_t>(n) * m);
    // n - 1 columns of cells span the width, so n and m must be at least 2. With 40 x 57 a cell is
    // about 8.2 units each way.
    const float stepX = 320.0f / static_cast<float>(n - 1);
    const float stepY = 460.0f / static_cast<float>(m - 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            Vertex &v = g[static_cast<size_t>(i) * m + j];
            // Current and rest positions start equal, to the bit, before `move` runs. A mover may
            // therefore read either pair, and a vertex it leaves alone counts as at rest.
            v.x = v.origX = stepX * static_cast<float>(i);
            v.y = v.origY = stepY * static_cast<float>(j);
            if (move) {
                move(v);
            }
        }
    }
    return g;
}

// A swirl-like bend of the middle, away from the border.
void bend(Vertex &v)
{
    // The offset is taken from the rest position and turned about (160, 230). The angle is 0.8
    // radians at the centre and fades with distance: at r = 60 it is 0.8 * exp(-0.5), about 0.49.
    const float dx = v.origX - 160.0f, dy = v.origY - 230.0f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float a = 0.8f * std::exp(-r * r / (2.0f * 60.0f * 60.0f));
    v.x = 160.0f + std::cos(a) * dx - std::sin(a) * dy;
    v.y = 230.0f + std::sin(a) * dx + std::cos(a) * dy;
}

// Gives twice the signed area, and callers use only the sign. The leading minus makes the order
// corner, next row, next column positive: for (0,0), (0,h), (w,0) the cross product is -w * h, so
// the result is w * h. A triangle that is turned over comes out negative, a collapsed one zero.
double area(const Vertex &a, const Vertex &b, const Vertex &c, bool current)
{
    auto px = [current](const Vertex &v) { return current ? double(v.x) : double(v.origX); };
    auto py = [current](const Vertex &v) { return current ? double(v.y) : double(v.origY); };
    return -((px(b) - px(a)) * (py(c) - py(a)) - (py(b) - py(a)) * (px(c) - px(a)));
}

} // namespace

TEST(MeshRefinementTest, TheFactorKeepsCellsToAboutTheAskedSize)
{
    struct Case {
        float cell, most;
        int factor;
    };
    // The factor is not the plain quotient rounded up: 8.2 against 8 still gives 1, and 75 / 4 =
    // 18.75 gives 17, leaving cells of about 4.4. A zero or NaN cell size must fall back to 1, and
    // a huge one stops at kMaxFactor.
    for (const Case c : {Case{8.2f, 8.0f, 1}, Case{16.4f, 8.0f, 2}, Case{24.6f, 8.0f, 3}, Case{75.0f, 4.0f, 17},
                         Case{4.0f, 4.0f, 1}, Case{0.0f, 4.0f, 1}, Case{1e9f, 4.0f, MeshRefinement::kMaxFactor},
                         Case{NAN, 4.0f, 1}}) {
        EXPECT_EQ(MeshRefinement::factorFor(c.cell, c.most), c.factor) << c.cell << " at " << c.most;
    }
}

TEST(MeshRefinementTest, TheRefinedMeshPassesThroughEveryGridVertex)
{
    const int n = 40, m = 57;
    const std::vector<Vertex> g = grid(n, m, bend);
    for (const int factor : {1, 2, 5}) {
        // Flatness 0 keeps every point between, while 0.01 lets flat columns and rows of cells go
        // without. The grid's own vertices must survive both.
        for (const float flatness : {0.0f, 0.01f}) {
            MeshRefinement::Result out;
            MeshRefinement::refine(g.data(), n, m, factor, flatness, out);
            ASSERT_EQ(out.vertices.size(), static_cast<size_t>(out.columns) * out.rows);
            int found = 0;
            for (int J = 0; J < out.rows; ++J) {
                for (int I = 0; I < out.columns; ++I) {
                    const float a = out.across[static_cast<size_t>(I)], b = out.up[static_cast<size_t>(J)];
                    // `across` and `up` give each refined column and row its place in grid units,
                    // so a point is a grid vertex only where both are whole. A grid line stored
                    // even slightly off a whole number would be skipped here and show up in the
                    // count below.
                    if (a != std::floor(a) || b != std::floor(b)) {
                        continue;
                    }
                    ++found;
                    const Vertex &grid = g[static_cast<size_t>(a) * m + static_cast<size_t>(b)];
                    // Comparing bytes allows no rounding at all, and covers the rest position as
                    // well as the current one.
                    ASSERT_EQ(std::memcmp(&out.vertices[static_cast<size_t>(J) * out.columns + I], &grid, sizeof(Vertex)), 0)
                        << "vertex " << a << ", " << b << " at factor " << factor;
                }
            }
            // Without this count the loop would also pass if grid vertices were missing from the
            // result.
            EXPECT_EQ(found, n * m);
        }
    }
}

TEST(MeshRefinementTest, AnEvenGridAndAnyAffineMapOfItRefineToTheSameMapOfAnEvenGrid)
{
    const int n = 12, m = 9, factor = 4;
    struct Map {
        float a, b, c, d, e, f;
    };
    // The identity comes first, then a map with shear and shift. Its determinant is 0.9 * 1.1 +
    // 0.3 * 0.2 = 1.05, which is positive, so no cell is turned over and none has cause to be laid
    // out plainly.
    for (const Map k : {Map{1, 0, 0, 1, 0, 0}, Map{0.9f, 0.3f, -0.2f, 1.1f, 7.0f, -3.0f}}) {
        const std::vector<Vertex> g = grid(n, m, [&](Vertex &v) {
            v.x = k.a * v.origX + k.b * v.origY + k.e;
            v.y = k.c * v.origX + k.d * v.origY + k.f;
        });
        MeshRefinement::Result r;
        MeshRefinement::refine(g.data(), n, m, factor, 0.0f, r);
        EXPECT_EQ(r.plainCells, 0);
        const int columns = r.columns;
        // Neighbouring cells share their border points, hence the single + 1: 11 * 4 + 1 = 45
        // columns and 8 * 4 + 1 = 33 rows.
        ASSERT_EQ(columns, (n - 1) * factor + 1);
        ASSERT_EQ(r.rows, (m - 1) * factor + 1);
        for (int J = 0; J < r.rows; ++J) {
            for (int I = 0; I < columns; ++I) {
                const Vertex &v = r.vertices[static_cast<size_t>(J) * columns + I];
                const double x = 320.0 / (n - 1) * I / factor, y = 460.0 / (m - 1) * J / factor;
                ASSERT_NEAR(v.origX, x, 1e-3) << I << ", " << J;
                ASSERT_NEAR(v.origY, y, 1e-3) << I << ", " << J;
                ASSERT_NEAR(v.x, k.a * x + k.b * y + k.e, 1e-3) << I << ", " << J;
                ASSERT_NEAR(v.y, k.c * x + k.d * y + k.f, 1e-3) << I << ", " << J;
            }
        }
    }
}

TEST(MeshRefinementTest, PointsBetweenAreCatmullRomAlongRowsThenColumnsReflectedAtTheEdges)
{
    // A 3 × 3 grid with its middle vertex moved: every refined point by the textbook matrix form.
    const int n = 3, m = 3, factor = 2;
    std::vector<Vertex> g = grid(n, m);
    // Index 4 is column 1, row 1 of the 3 x 3 grid, so the middle goes from (160, 230) to (190,
    // 210).
    g[4].x += 30.0f;
    g[4].y -= 20.0f;
    MeshRefinement::Result r;
    MeshRefinement::refine(g.data(), n, m, factor, 0.0f, r);
    const std::vector<Vertex> &out = r.vertices;
    auto cr = [](double p0, double p1, double p2, double p3, double u) {
        return 0.5 * (2 * p1 + (-p0 + p2) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u +
                      (-p0 + 3 * p1 - 3 * p2 + p3) * u * u * u);
    };
    // One line of three points, continued by reflection, at refined index I of 2 · factor.
    auto line = [&](const double p[3], int I) {
        // The last point, I = 4, would fall in a cell 2 that does not exist. Capping k at 1 makes
        // it the end of cell 1, with u = 1, where the cubic returns its third argument, the last
        // grid point.
        const int k = std::min(I / factor, 1);
        const double u = double(I - k * factor) / factor;
        // The reflected ends continue a straight line straight, so border cells need no case of
        // their own. In the middle row x runs 0, 190, 320 and the point before it is -190; at I =
        // 1 the cubic gives (190 + 9 * 0 + 9 * 190 - 320) / 16 = 98.75, not the 95 of a straight
        // line.
        const double ext[5] = {2 * p[0] - p[1], p[0], p[1], p[2], 2 * p[2] - p[1]};
        return cr(ext[k], ext[k + 1], ext[k + 2], ext[k + 3], u);
    };
    const int columns = r.columns;
    // The grid is square, so this one number bounds both loops below.
    ASSERT_EQ(columns, 5);
    for (int J = 0; J < columns; ++J) {
        for (int I = 0; I < columns; ++I) {
            // Rows first: each grid row at I, then that column at J.
            double xs[3], ys[3];
            for (int j = 0; j < 3; ++j) {
                const double px[3] = {g[j].x, g[3 + j].x, g[6 + j].x};
                const double py[3] = {g[j].y, g[3 + j].y, g[6 + j].y};
                xs[j] = line(px, I);
                ys[j] = line(py, I);
            }
            const Vertex &v = out[static_cast<size_t>(J) * columns + I];
            EXPECT_NEAR(v.x, line(xs, J), 1e-4) << I << ", " << J;
            EXPECT_NEAR(v.y, line(ys, J), 1e-4) << I << ", " << J;
        }
    }
}

TEST(MeshRefinementTest, ACellWhoseRefinedTrianglesWouldTurnOverIsLaidOutPlainly)
{
    const int n = 12, m = 12, factor = 4;
    // A vertex pushed to within a tenth of a cell of its right-hand neighbour: the plain cells stay
    // the right way round, the curve through them overshoots and turns back.
    std::vector<Vertex> g = grid(n, m);
    const float stepX = 320.0f / 11.0f;
    Vertex &pushed = g[5 * m + 5];
    pushed.x += 0.9f * stepX;
    MeshRefinement::Result r;
    MeshRefinement::refine(g.data(), n, m, factor, 0.0f, r);
    const std::vector<Vertex> &out = r.vertices;
    // If no cell fell back, the checks below would not be exercising the plain layout.
    EXPECT_GT(r.plainCells, 0);
    const int columns = r.columns;
    for (int ci = 0; ci < n - 1; ++ci) {
        for (int cj = 0; cj < m - 1; ++cj) {
            const Vertex &p00 = g[static_cast<size_t>(ci) * m + cj], &p10 = g[static_cast<size_t>(ci + 1) * m + cj];
            const Vertex &p01 = g[static_cast<size_t>(ci) * m + cj + 1];
            // The starting grid has to be the right way round here, or a turned triangle below
            // could come from the grid rather than from the curve.
            ASSERT_GT(area(p00, p01, p10, true), 0.0) << "the plain cell " << ci << ", " << cj << " is not turned";
            bool unfolded = true;
            for (int b = 0; b < factor; ++b) {
                for (int a = 0; a < factor; ++a) {
                    // Flatness 0 leaves every cell its full factor * factor pieces, so the index
                    // follows from the cell alone. k + 1 is the next column and k + columns the
                    // next row; each piece is split along the diagonal between those two.
                    const size_t k = static_cast<size_t>(cj * factor + b) * columns + ci * factor + a;
                    unfolded = unfolded && area(out[k], out[k + columns], out[k + 1], true) > 0.0 &&
                               area(out[k + columns], out[k + columns + 1], out[k + 1], true) > 0.0;
                }
            }
            EXPECT_TRUE(unfolded) << "cell " << ci << ", " << cj << " is drawn turned over";
        }
    }
    // The cell right of the pushed vertex lies on its own two triangles: its middle point is the
    // middle of the diagonal.
    const size_t corner = static_cast<size_t>(5 * factor) * columns + 5 * factor;
    // With factor 4 this is the point two steps across and two up, at place (5.5, 5.5). On the
    // diagonal its x is 160; averaging all four corners would pull it towards the pushed vertex,
    // to about 166.5, so the check tells the two layouts apart.
    const Vertex &middle = out[corner + static_cast<size_t>(factor / 2) * columns + factor / 2];
    const Vertex &p01 = g[5 * m + 6], &p10 = g[6 * m + 5];
    EXPECT_NEAR(middle.x, 0.5f * (p01.x + p10.x), 1e-3);
    EXPECT_NEAR(middle.y, 0.5f * (p01.y + p10.y), 1e-3);
}

TEST(MeshRefinementTest, TheKeptMeshIsMadeOncePerGridAndSkippedWhereItWouldChangeNothing)
{
    const int n = 40, m = 57;
    std::vector<Vertex> g = grid(n, m);
    RefinedMesh mesh;
    EXPECT_FALSE(mesh.prepare(g.data(), n, m, 1.0f, 4.0f, 8.0f)) << "a grid at rest is flat";
    g = grid(n, m, bend);
    EXPECT_FALSE(mesh.prepare(g.data(), n, m, 1.0f, 1.0f, 8.0f)) << "cells of 8.2 pixels are small enough";
    EXPECT_FALSE(mesh.prepare(g.data(), n, m, -0.5f, 4.0f, 8.0f)) << "beyond the wobble's values";
    // Refused calls must not have refined anything on the way.
    EXPECT_EQ(mesh.refinements(), 0);
    for (const float t : {1.0f, 0.5f, 0.0f, 0.25f}) {
        EXPECT_TRUE(mesh.prepare(g.data(), n, m, t, 4.0f, 8.0f));
    }
    EXPECT_EQ(mesh.refinements(), 1) << "the blend value alone does not refine again";
    // The scale of 4 turns cells of 8.2 into about 32.8, and against the asked 8 that makes a
    // factor of 4.
    EXPECT_EQ(mesh.factor(), 4);
    // The vertex changes in place, in the same buffer and at the same size, so the kept mesh has
    // to notice new contents rather than a new address.
    g[500].x += 1.0f;
    EXPECT_TRUE(mesh.prepare(g.data(), n, m, 1.0f, 4.0f, 8.0f));
    EXPECT_EQ(mesh.refinements(), 2);
    EXPECT_EQ(static_cast<size_t>(mesh.columns()), mesh.mesh().across.size());
    EXPECT_EQ(static_cast<size_t>(mesh.rows()), mesh.mesh().up.size());
}

TEST(MeshRefinementTest, FlatColumnsAndRowsOfCellsGetNoPointsBetweenAndTheRestIsTheSameCurve)
{
    const int n = 40, m = 57, factor = 4;
    // A bend in the middle only: far from it the grid is at rest.
    const std::vector<Vertex> g = grid(n, m, [](Vertex &v) {
        const float dx = v.origX - 160.0f, dy = v.origY - 230.0f;
        if (dx * dx + dy * dy < 40.0f * 40.0f) {
            // The shift is at most 0.004 * 1600 = 6.4 units and falls to zero at the circle of
            // radius 40, so the bend joins the resting grid without a jump.
            v.x += 0.004f * (40.0f * 40.0f - dx * dx - dy * dy);
        }
    });
    MeshRefinement::Result full, adaptive;
    MeshRefinement::refine(g.data(), n, m, factor, 0.0f, full);
    const float flatness = 0.02f;
    MeshRefinement::refine(g.data(), n, m, factor, flatness, adaptive);
    // The full mesh has 39 * 4 + 1 = 157 columns and 56 * 4 + 1 = 225 rows, so these limits come
    // to 94 and 135 in whole numbers.
    EXPECT_LT(adaptive.columns, full.columns * 6 / 10);
    EXPECT_LT(adaptive.rows, full.rows * 6 / 10);
    EXPECT_GT(adaptive.columns, n) << "the bend is refined";
    // Every point kept is the full refinement's point at that place, to the bit.
    for (int J = 0; J < adaptive.rows; ++J) {
        for (int I = 0; I < adaptive.columns; ++I) {
            // A place times the factor is the index in the full mesh: 19.25 becomes 77. Rounding
            // keeps a fraction stored slightly low from landing one index short.
            const int fI = static_cast<int>(std::lround(adaptive.across[static_cast<size_t>(I)] * factor));
            const int fJ = static_cast<int>(std::lround(adaptive.up[static_cast<size_t>(J)] * factor));
            ASSERT_EQ(std::memcmp(&adaptive.vertices[static_cast<size_t>(J) * adaptive.columns + I],
                                  &full.vertices[static_cast<size_t>(fJ) * full.columns + fI], sizeof(Vertex)), 0);
        }
    }
    // Where points were left out, the full curve lies on the plain cell, within the flatness.
    double worst = 0.0;
    for (int ci = 0; ci < n - 1; ++ci) {
        for (int cj = 0; cj < m - 1; ++cj) {
            // A column of cells counts as refined if its midpoint is present. At factor 4 that is
            // the second of three points between, and a half is exact in float, so an exact search
            // finds it.
            const bool keptAcross = std::find(adaptive.across.begin(), adaptive.across.end(), ci + 0.5f) != adaptive.across.end();
            const bool keptUp = std::find(adaptive.up.begin(), adaptive.up.end(), cj + 0.5f) != adaptive.up.end();
            // Only cells refined both ways are passed over. One with points in a single direction
            // still has to lie within the flatness over its whole area.
            if (keptAcross && keptUp) {
                continue;
            }
            const Vertex &p00 = g[static_cast<size_t>(ci) * m + cj], &p10 = g[static_cast<size_t>(ci + 1) * m + cj];
            const Vertex &p01 = g[static_cast<size_t>(ci) * m + cj + 1], &p11 = g[static_cast<size_t>(ci + 1) * m + cj + 1];
            for (int b = 0; b <= factor; ++b) {
                for (int a = 0; a <= factor; ++a) {
                    const double u = double(a) / factor, w = double(b) / factor;
                    const Vertex &v = full.vertices[static_cast<size_t>(cj * factor + b) * full.columns + ci * factor + a];
                    // This is the bilinear point of the four corners. At a = 1, b = 2, u is 0.25
                    // and w is 0.5, so p00 and p01 weigh 0.375 each and p10 and p11 0.125 each.
                    const double x = (1 - u) * (1 - w) * p00.x + u * (1 - w) * p10.x + (1 - u) * w * p01.x + u * w * p11.x;
                    const double y = (1 - u) * (1 - w) * p00.y + u * (1 - w) * p10.y + (1 - u) * w * p01.y + u * w * p11.y;
                    worst = std::max(worst, std::hypot(v.x - x, v.y - y));
                }
            }
        }
    }
    EXPECT_LE(worst, flatness);
}
