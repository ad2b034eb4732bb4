// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/Vertex.h"

#include <vector>

// The grid refined for drawing, by uniform Catmull-Rom interpolation along the rows and then
// along the columns, of the current and the rest positions alike. The curve passes through every
// grid vertex and keeps straight lines and even spacing as they are; beyond the grid's edges it
// continues by reflection (2·P0 − P1). Blending the refined positions toward rest is the
// refinement of the blended grid, because the interpolation is linear in its points.
//
// A column of cells gets `factor` sub-points a cell across, or none where every cell in it is
// flat (the curve through it strays from the plain cell by less than `flatness`); rows likewise.
// So the refined mesh is still a whole grid, without cracks, and an unmelted part costs nothing.
//
// A cell whose refined triangles would turn over at some blend value in [0, 1] is laid out
// plainly instead: its sub-points on its own two triangles, so it draws what the plain cell
// draws, and its edges, shared with its neighbours, are straight.
class MeshRefinement {
public:
    // Sub-points a cell needs so that a cell of `cellPixels` is at most about `maxCellPixels`
    // (a little more is let through, so that the phone's 8.2-pixel cells stay whole), and at
    // most kMaxFactor.
    static constexpr int kMaxFactor = 64;
    static int factorFor(float cellPixels, float maxCellPixels);

    struct Result {
        // Row by row: vertex (I, J) at J · columns + I.
        std::vector<Vertex> vertices;
        int columns = 0;
        int rows = 0;
        // Each refined column's and row's place in grid steps (i + k / factor): a grid vertex
        // (i, j) is where they are exactly i and j.
        std::vector<float> across;
        std::vector<float> up;
        int plainCells = 0;
    };
    // The n × m grid (stored column by column, as the engine's) refined; `flatness` in mesh
    // units, 0 to refine every cell.
    static void refine(const Vertex *grid, int n, int m, int factor, float flatness, Result &out);

private:
    static bool cellStaysUnfolded(const Result &out, int I0, int I1, int J0, int J1);
    static void layOutPlainly(Result &out, int I0, int I1, int J0, int J1);
};
