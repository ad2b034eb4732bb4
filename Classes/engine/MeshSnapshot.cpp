// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/MeshSnapshot.h"

#include "Classes/engine/Goopix.h"

#include <algorithm>
#include <vector>

// Copies a Goopix grid and draws it through OpenGL as textured triangle strips. of() takes the
// copy, and an engine without vertices yields an empty snapshot. draw() builds the strips in
// memory, with makeStripCol() for the positions and makeTexStripCol() for the matching texture
// coordinates, then issues one draw call per strip. Vertex (i, j) sits at index i × m + j, and
// strip j joins j to j + 1 across all i.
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

int MeshSnapshot::makeStripCol(const Vertex *grid, int n, int m, float t, int j, Vertex *buffer)
{
    const float rest = 1.0f - t;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            // With n = 3, m = 4 and j = 1 the strip takes indices 1, 2, 5, 6, 9 and 10, the zigzag
            // order a triangle strip needs.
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
    // n and m must be at least 2 here, or the division has no finite result; isEmpty() tests for
    // that.
    const float stepS = 1.0f / static_cast<float>(n - 1);
    const float stepT = 1.0f / static_cast<float>(m - 1);
    for (int i = 0; i < n; ++i) {
        const float s = stepS * static_cast<float>(i);
        buffer[2 * i].x = s;
        // The coordinate runs against j: with m = 5, strip 0 spans 1.0 to 0.75 and strip 3 ends at
        // 0.
        buffer[2 * i].y = stepT * static_cast<float>(m - 1 - j);
        buffer[2 * i + 1].x = s;
        buffer[2 * i + 1].y = stepT * static_cast<float>(m - 2 - j);
    }
    return 2 * n;
}

void MeshSnapshot::draw(const Vertex *grid, int n, int m, float animationValue, GLuint texture, bool opaque)
{
    if (!grid) {
        return;
    }
    // Every strip is made first and all are drawn with one set of state: the same triangles in
    // the same order, without a state change between them.
    const size_t perStrip = static_cast<size_t>(2 * n);
    const size_t strips = static_cast<size_t>(std::max(0, m - 1));
    std::vector<Vertex> positions(perStrip * strips);
    std::vector<Vertex> texCoords(perStrip * strips);
    for (int j = 0; j <= m - 2; ++j) {
        makeStripCol(grid, n, m, animationValue, j, &positions[perStrip * static_cast<size_t>(j)]);
        makeTexStripCol(n, m, j, &texCoords[perStrip * static_cast<size_t>(j)]);
    }

    if (opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
    }
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // GL reads these arrays from client memory during glDrawArrays, so both vectors must live
    // until the loop ends.
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), positions.data());
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), texCoords.data());
    for (size_t j = 0; j < strips; ++j) {
        glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(perStrip * j), static_cast<GLsizei>(perStrip));
    }
}
