// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/Vertex.h"
#include "platform/graphics/Rect.h"
#include "platform/gl/GLES.h"

#include <vector>

class Goopix;
class RefinedMesh;

// A copy of an engine's grid as it is drawn at one moment, for drawing it elsewhere: on another
// thread, offscreen, at another size. It draws the same strips as the engine itself.
struct MeshSnapshot {
    std::vector<Vertex> vertices;
    int columns = 0;
    int rows = 0;
    float animationValue = 1.0f;
    // The picture's rectangle in mesh space at rest, and the grid's size.
    Rect picture;
    Size grid;

    static MeshSnapshot of(const Goopix &engine);
    bool isEmpty() const { return vertices.empty() || columns < 2 || rows < 2; }

    // The strips of one grid row: positions blended toward rest by the animation value, and the
    // texture coordinates of the 1024² layout. Each returns the number of vertices written.
    static int makeStripCol(const Vertex *grid, int columns, int rows, float animationValue, int j, Vertex *buffer);
    static int makeTexStripCol(int columns, int rows, int j, Vertex *buffer);
    // Draws the grid with the bound texture state, as the engine draws its frame. A texture
    // known to be opaque everywhere is drawn without the blend, which would give the same
    // pixels (one minus its alpha is zero) at the cost of reading every one back.
    static void draw(const Vertex *grid, int columns, int rows, float animationValue, GLuint texture,
                     bool opaque = false);
    void draw(GLuint texture) const { draw(vertices.data(), columns, rows, animationValue, texture); }

    // How finely a drawer wants the grid: the refined mesh it keeps, its device pixels a mesh
    // unit, the largest drawn cell it wants and, optionally, the part of mesh space it sees.
    struct Detail {
        RefinedMesh *mesh = nullptr;
        float pixelsPerUnit = 0.0f;
        float maxCellPixels = 0.0f;
        const Rect *seen = nullptr;
    };
    // Drawn on screen: cells of at most about this many device pixels; in exports, finer.
    static constexpr float kScreenCellPixels = 8.0f;
    static constexpr float kExportCellPixels = 4.0f;
    // The same, smooth: the refined mesh where cells would be larger than asked, else the grid
    // itself, exactly as above.
    static void draw(const Vertex *grid, int columns, int rows, float animationValue, GLuint texture, bool opaque,
                     const Detail &detail);
    void draw(GLuint texture, const Detail &detail) const
    {
        draw(vertices.data(), columns, rows, animationValue, texture, false, detail);
    }
};
