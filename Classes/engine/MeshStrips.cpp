// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/MeshStrips.h"

#include "Classes/engine/MeshSnapshot.h"

#include <algorithm>

void MeshStrips::make(const Vertex *grid, int n, int m, float animationValue)
{
    mStripLength = 2 * n;
    mStripCount = std::max(0, m - 1);
    const size_t perStrip = static_cast<size_t>(mStripLength);
    const size_t count = perStrip * static_cast<size_t>(mStripCount);
    // resize keeps the storage of an earlier frame of the same grid or a larger one.
    mPositions.resize(count);
    for (int j = 0; j < mStripCount; ++j) {
        MeshSnapshot::makeStripCol(grid, n, m, animationValue, j, &mPositions[perStrip * static_cast<size_t>(j)]);
    }
    // The texture coordinates depend on the grid's size alone: a wobble frame on a fine grid
    // would otherwise write as many again as it blends.
    if (n != mTexColumns || m != mTexRows || mTexCoords.size() != count) {
        mTexCoords.resize(count);
        for (int j = 0; j < mStripCount; ++j) {
            MeshSnapshot::makeTexStripCol(n, m, j, &mTexCoords[perStrip * static_cast<size_t>(j)]);
        }
        mTexColumns = n;
        mTexRows = m;
    }
}

void MeshStrips::draw(GLuint texture, bool opaque) const
{
    setDrawState(texture, opaque);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), mPositions.data());
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), mTexCoords.data());
    for (int j = 0; j < mStripCount; ++j) {
        glDrawArrays(GL_TRIANGLE_STRIP, mStripLength * j, mStripLength);
    }
}

void MeshStrips::setDrawState(GLuint texture, bool opaque)
{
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
}

MeshStrips &MeshStrips::ofThisThread()
{
    thread_local MeshStrips strips;
    return strips;
}
