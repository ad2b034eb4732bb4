// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/MeshSnapshot.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeshStrips.h"
#include "Classes/engine/RefinedMesh.h"

#include <algorithm>
#include <vector>

// Copies an engine's grid into a snapshot and draws grids as triangle strips. The detailed draw
// tries the refined mesh first and otherwise falls back to the plain one, where this thread's
// MeshStrips calls back into the two strip makers, once per row of cells. An engine without
// vertices gives an empty snapshot.
MeshSnapshot MeshSnapshot::of(const Goopix &engine)
{
    MeshSnapshot s;
    const Vertex *grid = engine.vertices();
    if (!grid) {
        return s;
    }
    s.columns = engine.columns();
    s.rows = engine.rows();
    s.vertices.assign(grid, grid + static_cast<size_t>(s.columns) * s.rows);
    s.animationValue = engine.animationValue();
    s.picture = engine.pictureRect();
    s.grid = engine.gridSize();
    return s;
}

// Zigzags between grid rows j and j + 1, so j may be at most m - 2 and the buffer needs room for
// 2n vertices.
int MeshSnapshot::makeStripCol(const Vertex *grid, int n, int m, float t, int j, Vertex *buffer)
{
    const float rest = 1.0f - t;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            // Columns are contiguous: with m = 5, i = 2 and j = 1, the pair is read from indices
            // 11 and 12.
            Vertex v = grid[static_cast<size_t>(i) * m + j + k];
            v.x = rest * v.origX + t * v.x;
            v.y = rest * v.origY + t * v.y;
            buffer[2 * i + k] = v;
        }
    }
    return 2 * n;
}

int MeshSnapshot::makeTexStripCol(int n, int m, int j, Vertex *buffer)
{
    const float stepS = 1.0f / static_cast<float>(n - 1);
    const float stepT = 1.0f / static_cast<float>(m - 1);
    for (int i = 0; i < n; ++i) {
        const float s = stepS * static_cast<float>(i);
        buffer[2 * i].x = s;
        // T runs against the row index: with m = 5, strip 0 gets 1.0 and 0.75, and the last strip
        // ends at 0.
        buffer[2 * i].y = stepT * static_cast<float>(m - 1 - j);
        buffer[2 * i + 1].x = s;
        buffer[2 * i + 1].y = stepT * static_cast<float>(m - 2 - j);
    }
    return 2 * n;
}

void MeshSnapshot::draw(const Vertex *grid, int n, int m, float animationValue, GLuint texture, bool opaque,
                        const Detail &detail)
{
    if (detail.mesh && detail.mesh->prepare(grid, n, m, animationValue, detail.pixelsPerUnit, detail.maxCellPixels)) {
        MeshStrips::setDrawState(texture, opaque);
        detail.mesh->drawStrips(animationValue, detail.seen);
        return;
    }
    draw(grid, n, m, animationValue, texture, opaque);
}

void MeshSnapshot::draw(const Vertex *grid, int n, int m, float animationValue, GLuint texture, bool opaque)
{
    if (!grid) {
        return;
    }
    // Every strip is made first and all are drawn with one set of state: the same triangles in
    // the same order, without a state change between them.
    MeshStrips &strips = MeshStrips::ofThisThread();
    strips.make(grid, n, m, animationValue);
    strips.draw(texture, opaque);
}
