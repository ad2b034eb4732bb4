// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeshSelection.h"

#include "Classes/engine/Vertex.h"

#include <cmath>
#include <cstddef>

// Measures interior vertices at their current positions and collects pointers into the caller's
// own array, so a write through `out` moves the mesh itself; a grid under three columns or rows
// yields none.
int MeshSelection::select(Vertex *vertices, int columns, int rows, float x, float y, int radius, Vertex **out)
{
    int count = 0;
    if (!vertices || !out) {
        return 0;
    }
    const float r = static_cast<float>(radius);
    for (int i = 1; i <= columns - 2; ++i) {
        for (int j = 1; j <= rows - 2; ++j) {
            // Vertices lie column by column: with 5 rows, column 2, row 3 is element 13.
            Vertex *v = &vertices[static_cast<std::size_t>(i) * rows + j];
            const float dx = x - v->x;
            const float dy = y - v->y;
            if (std::sqrt(dx * dx + dy * dy) < r) {
                out[count++] = v;
            }
        }
    }
    return count;
}
