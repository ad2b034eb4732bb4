// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/Vertex.h"
#include "platform/gl/GLES.h"

#include <vector>

// The triangle strips a grid is drawn with, positions and texture coordinates in one array each.
// The arrays are kept from one frame to the next, so a frame allocates nothing.
class MeshStrips {
public:
    // The strips of a columns x rows grid, its positions blended toward rest by the animation value.
    void make(const Vertex *grid, int columns, int rows, float animationValue);
    // Draws them with one set of state; an opaque texture without the blend.
    void draw(GLuint texture, bool opaque) const;
    // That state: client arrays of positions and texture coordinates, the texture, the blend.
    static void setDrawState(GLuint texture, bool opaque);

    const std::vector<Vertex> &positions() const { return mPositions; }
    const std::vector<Vertex> &texCoords() const { return mTexCoords; }
    int stripLength() const { return mStripLength; }
    int stripCount() const { return mStripCount; }

    // The strips drawn last on this thread (on the main thread, the screen's): each thread that
    // draws has its own, and a benchmark's floor can draw exactly what the screen drew.
    static MeshStrips &ofThisThread();

private:
    std::vector<Vertex> mPositions;
    std::vector<Vertex> mTexCoords;
    int mStripLength = 0;
    int mStripCount = 0;
    // The grid size mTexCoords was made for.
    int mTexColumns = 0;
    int mTexRows = 0;
};
