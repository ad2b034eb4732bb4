// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/MeshRefinement.h"
#include "Classes/engine/Vertex.h"
#include "platform/graphics/Rect.h"
#include "platform/gl/GLES.h"

#include <vector>

// The refined grid a drawer keeps (the screen's engine, an offscreen renderer): made again only
// when the grid or the refinement changes, so that a frame that only blends (the wobble, the
// restore's glide) costs no more than a blend.
class RefinedMesh {
public:
    // Makes the mesh drawn for this grid at `pixelsPerUnit` device pixels a mesh unit with cells
    // of at most about `maxCellPixels`. False when the grid is best drawn plainly: its cells are
    // already that small, it is at rest (and so flat), or the blend value lies outside [0, 1],
    // where the folds were not looked for.
    bool prepare(const Vertex *grid, int n, int m, float animationValue, float pixelsPerUnit, float maxCellPixels);

    int factor() const { return mFactor; }
    int columns() const { return mMesh.columns; }
    int rows() const { return mMesh.rows; }
    int plainCells() const { return mMesh.plainCells; }
    // How often the grid has been refined.
    int refinements() const { return mRefinements; }
    const MeshRefinement::Result &mesh() const { return mMesh; }
    // How far, in device pixels, the drawn mesh may stray from the curve where a part of the grid
    // is drawn with fewer points because it is flat.
    static constexpr float kFlatPixels = 1.0f / 4.0f;

    // Draws the prepared mesh with the GL state the caller has set (texture, arrays enabled),
    // at blend value t. With `seen` (mesh space), strips that lie wholly outside it are left out.
    void drawStrips(float t, const Rect *seen = nullptr);
    // Whether the last frame was drawn from the refined mesh (prepare said so).
    bool drawn() const { return mDrawn; }
    // The refined mesh at blend value t as the grid's own strips are laid out: strip J is
    // (0, J), (0, J + 1), (1, J), … with its texture coordinates (a floor draws the same).
    void makeStrips(float t, std::vector<Vertex> &positions, std::vector<Vertex> &texCoords) const;

private:
    void makeTextureCoordinates();
    void drawRows(int first, int last) const;

    std::vector<Vertex> mSource;
    int mN = 0;
    int mM = 0;
    int mFactor = 0;
    bool mAtRest = true;
    bool mDrawn = false;
    float mFlatness = 0.0f;
    int mRefinements = 0;
    MeshRefinement::Result mMesh;
    std::vector<float> mTexCoords;
    // All strips as one, joined by two repeated indices each (triangles of no area); 32-bit
    // indices where GL takes them, else each strip's own from its first row.
    bool mWideIndices = false;
    std::vector<GLuint> mJoined;
    std::vector<GLushort> mIndices;
    std::vector<float> mBlended;
    const float *mPositions = nullptr;
    GLsizei mStride = 0;
};
