// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/Vertex.h"
#include "platform/graphics/Rect.h"

#include <cstddef>
#include <vector>

// Where a drawing of a mesh differs from the drawing of it before, cell by cell of the grid: a
// grid cell is drawn from the mesh's vertices between its corners (the grid's own four, or a
// refinement's sub-points), so a cell whose vertices are all as they were, in the same number,
// covers the same pixels as before. The change is the mesh-space bounds, before and after, of the
// cells that differ; outside them both drawings give the same pixels.
class MeshDamage {
public:
    // A mesh as drawn: `columns` × `rows` vertices, vertex (I, J) at I · columnStep + J · rowStep,
    // blended toward rest by t. `across` and `up` give each column's and row's place in grid
    // steps (a grid vertex's are whole numbers); none: the grid itself, column I at I. Meshes of
    // different `textureLayout`s (the grid's own texture coordinates, a refinement's) are not
    // compared: the same corners may sample the texture a rounding apart.
    struct Drawn {
        const Vertex *vertices = nullptr;
        int columns = 0;
        int rows = 0;
        int columnStep = 0;
        int rowStep = 0;
        float animationValue = 1.0f;
        const std::vector<float> *across = nullptr;
        const std::vector<float> *up = nullptr;
        int textureLayout = 0;
    };
    struct Change {
        // Everything: the first drawing, one of another grid, blend value or texture layout.
        enum class Extent { Nothing, Part, Everything } extent = Extent::Everything;
        Rect bounds; // of the part, in mesh space
    };
    // Remembers this drawing and returns where it differs from the one before.
    Change update(const Drawn &drawn);
    // The part, as the bounds of each run of changed cells along a row of cells.
    const std::vector<Rect> &parts() const { return mParts; }
    // The next drawing is compared with nothing.
    void forget() { mValid = false; }

private:
    // Each grid vertex's column (row) in the mesh, from the places; empty when they are not a
    // grid's.
    static void gridLines(const std::vector<float> &places, std::vector<int> &lines);

    bool mValid = false;
    int mColumns = 0;
    int mRows = 0;
    float mAnimationValue = 1.0f;
    int mTextureLayout = 0;
    std::vector<Vertex> mLast; // laid out as the drawing was
    size_t mLastColumnStep = 0;
    size_t mLastRowStep = 0;
    std::vector<float> mAcross;
    std::vector<float> mUp;
    std::vector<float> mLastAcross;
    std::vector<float> mLastUp;
    std::vector<int> mLastColumns;
    std::vector<int> mLastRows;
    std::vector<int> mNewColumns;
    std::vector<int> mNewRows;
    std::vector<Rect> mParts;
    std::vector<char> mLineSame;
};
