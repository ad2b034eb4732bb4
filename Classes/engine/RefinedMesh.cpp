// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/RefinedMesh.h"

#include "Classes/engine/MeshRefinement.h"

#include <algorithm>
#include <cstring>

namespace {
// Without 32-bit indices, a strip's indices address two rows from the first one's start.
constexpr int kMaxColumns = 32768;
} // namespace

bool RefinedMesh::prepare(const Vertex *grid, int n, int m, float t, float pixelsPerUnit, float maxCellPixels)
{
    if (!grid || n < 2 || m < 2 || !(t >= 0.0f && t <= 1.0f)) {
        mDrawn = false;
        return false;
    }
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(m);
    // The rest cell's size decides: the grid's corner is its extent.
    const Vertex &corner = grid[count - 1];
    const float cell = std::max((corner.origX - grid[0].origX) / static_cast<float>(n - 1),
                                (corner.origY - grid[0].origY) / static_cast<float>(m - 1));
    int factor = MeshRefinement::factorFor(cell * pixelsPerUnit, maxCellPixels);
    auto refined = [](int count, int f) { return static_cast<double>(count - 1) * f + 1.0; };
    while (factor > 1 && (refined(n, factor) > kMaxColumns || refined(n, factor) * refined(m, factor) > 16.0e6)) {
        --factor;
    }
    mDrawn = false;
    if (factor <= 1) {
        // Cells small enough already (a fine grid): nothing to look at. A mesh refined before
        // is kept with the grid it was made from, which is compared when it is wanted again.
        return false;
    }
    const float flatness = kFlatPixels / pixelsPerUnit;
    const bool sameGrid = mN == n && mM == m && mSource.size() == count &&
                          std::memcmp(mSource.data(), grid, count * sizeof(Vertex)) == 0;
    if (!sameGrid) {
        mSource.assign(grid, grid + count);
        mN = n;
        mM = m;
        mAtRest = true;
        for (size_t k = 0; k < count && mAtRest; ++k) {
            mAtRest = grid[k].x == grid[k].origX && grid[k].y == grid[k].origY;
        }
        mFactor = 0; // made again below, if it is drawn refined
    }
    if (mAtRest) {
        return false;
    }
    if (factor != mFactor || flatness != mFlatness) {
        MeshRefinement::refine(grid, n, m, factor, flatness, mMesh);
        mFactor = factor;
        mFlatness = flatness;
        ++mRefinements;
        makeTextureCoordinates();
    }
    mDrawn = true;
    return true;
}

void RefinedMesh::makeTextureCoordinates()
{
    // The refined rest grid's, by each point's place in grid steps: t = 0 at the top row as
    // the grid's own.
    const int columns = mMesh.columns;
    const int rows = mMesh.rows;
    mTexCoords.resize(static_cast<size_t>(columns) * rows * 2);
    const float lastColumn = mMesh.across.back();
    const float lastRow = mMesh.up.back();
    for (int J = 0; J < rows; ++J) {
        float *row = &mTexCoords[static_cast<size_t>(J) * columns * 2];
        const float t = (lastRow - mMesh.up[static_cast<size_t>(J)]) / lastRow;
        for (int I = 0; I < columns; ++I) {
            row[2 * I] = mMesh.across[static_cast<size_t>(I)] / lastColumn;
            row[2 * I + 1] = t;
        }
    }
    const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    mWideIndices = extensions && std::strstr(extensions, "GL_OES_element_index_uint");
    mJoined.clear();
    mIndices.clear();
    if (mWideIndices) {
        // Strip J, (I, J), (I, J + 1), … as the grid's strips, then its last index and the next
        // strip's first once more: an even count, so every strip keeps its winding.
        mJoined.reserve(static_cast<size_t>(rows - 1) * (2 * columns + 2));
        for (int J = 0; J + 1 < rows; ++J) {
            const GLuint row = static_cast<GLuint>(J) * static_cast<GLuint>(columns);
            for (int I = 0; I < columns; ++I) {
                mJoined.push_back(row + static_cast<GLuint>(I));
                mJoined.push_back(row + static_cast<GLuint>(columns + I));
            }
            mJoined.push_back(row + static_cast<GLuint>(2 * columns - 1));
            mJoined.push_back(row + static_cast<GLuint>(columns));
        }
        return;
    }
    mIndices.resize(static_cast<size_t>(columns) * 2);
    for (int I = 0; I < columns; ++I) {
        mIndices[2 * static_cast<size_t>(I)] = static_cast<GLushort>(I);
        mIndices[2 * static_cast<size_t>(I) + 1] = static_cast<GLushort>(columns + I);
    }
}

void RefinedMesh::drawRows(int first, int last) const
{
    const int columns = mMesh.columns;
    // Strips first…last, in order.
    const size_t step = static_cast<size_t>(mStride) / sizeof(float);
    if (mWideIndices) {
        const size_t perStrip = 2 * static_cast<size_t>(columns) + 2;
        const GLsizei count = static_cast<GLsizei>(perStrip * static_cast<size_t>(last - first + 1) - 2);
        glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_INT, &mJoined[perStrip * static_cast<size_t>(first)]);
        return;
    }
    for (int J = first; J <= last; ++J) {
        glVertexPointer(2, GL_FLOAT, mStride, mPositions + static_cast<size_t>(J) * columns * step);
        glTexCoordPointer(2, GL_FLOAT, 0, &mTexCoords[static_cast<size_t>(J) * columns * 2]);
        glDrawElements(GL_TRIANGLE_STRIP, 2 * columns, GL_UNSIGNED_SHORT, mIndices.data());
    }
}

void RefinedMesh::drawStrips(float t, const Rect *seen)
{
    const std::vector<Vertex> &vertices = mMesh.vertices;
    const int columns = mMesh.columns;
    const int rows = mMesh.rows;
    if (mFactor <= 1 || vertices.empty()) {
        return;
    }
    const size_t count = vertices.size();
    mPositions = &vertices[0].x;
    mStride = sizeof(Vertex);
    if (t != 1.0f) {
        // The same blend as the grid's strips, of the refined points.
        mBlended.resize(count * 2);
        const float rest = 1.0f - t;
        for (size_t k = 0; k < count; ++k) {
            const Vertex &v = vertices[k];
            mBlended[2 * k] = rest * v.origX + t * v.x;
            mBlended[2 * k + 1] = rest * v.origY + t * v.y;
        }
        mPositions = mBlended.data();
        mStride = 2 * sizeof(float);
    }
    if (mWideIndices) {
        glVertexPointer(2, GL_FLOAT, mStride, mPositions);
        glTexCoordPointer(2, GL_FLOAT, 0, mTexCoords.data());
    }
    if (!seen) {
        drawRows(0, rows - 2);
        return;
    }
    // Runs of strips that reach into what is seen, each drawn at once.
    const size_t step = static_cast<size_t>(mStride) / sizeof(float);
    int first = -1;
    for (int J = 0; J + 1 < rows; ++J) {
        const float *row = mPositions + static_cast<size_t>(J) * columns * step;
        float x0 = row[0], x1 = x0, y0 = row[1], y1 = y0;
        for (size_t k = 0; k < 2 * static_cast<size_t>(columns); ++k) {
            const float *p = row + k * step;
            x0 = std::min(x0, p[0]);
            x1 = std::max(x1, p[0]);
            y0 = std::min(y0, p[1]);
            y1 = std::max(y1, p[1]);
        }
        const bool visible = x1 >= seen->x && x0 <= seen->x + seen->width && y1 >= seen->y &&
                             y0 <= seen->y + seen->height;
        if (visible && first < 0) {
            first = J;
        }
        if (first >= 0 && !visible) {
            drawRows(first, J - 1);
            first = -1;
        }
    }
    if (first >= 0) {
        drawRows(first, rows - 2);
    }
}

void RefinedMesh::makeStrips(float t, std::vector<Vertex> &positions, std::vector<Vertex> &texCoords) const
{
    positions.clear();
    texCoords.clear();
    const int columns = mMesh.columns;
    const float rest = 1.0f - t;
    for (int J = 0; J + 1 < mMesh.rows; ++J) {
        for (int I = 0; I < columns; ++I) {
            for (int k = 0; k < 2; ++k) {
                const size_t at = static_cast<size_t>(J + k) * columns + I;
                Vertex v = mMesh.vertices[at];
                v.x = rest * v.origX + t * v.x;
                v.y = rest * v.origY + t * v.y;
                positions.push_back(v);
                texCoords.push_back(Vertex{mTexCoords[2 * at], mTexCoords[2 * at + 1], 0.0f, 0.0f});
            }
        }
    }
}
