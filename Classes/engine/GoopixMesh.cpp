// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of vertices over the picture and its drawing.
#include "Classes/engine/Goopix.h"

#include "Classes/engine/EngineView.h"
#include "platform/foundation/Timer.h"
#include "platform/gl/GLES.h"

#include <vector>

Goopix::Goopix() = default;

Goopix::~Goopix()
{
    newImage.reset();
    mVertices.reset();
    mSelectedVertices.reset();
    if (mImgTexture != 0xFFFFFFFFu && mImgTexture != 0) {
        glDeleteTextures(1, &mImgTexture);
    }
    setDisplayTexture(0, 0);
    mMeltingTool.reset();
}

void Goopix::initVertices()
{
    if (!mView) {
        return;
    }
    mVertices.reset();
    mVertices = std::make_unique<Vertex[]>(static_cast<size_t>(n) * m);

    const Size frame = mView->frameSize();
    const float W = frame.width;
    const float H = frame.height;
    const float stepX = W / static_cast<float>(n - 1);
    const float stepY = H / static_cast<float>(m - 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            Vertex &v = mVertices[static_cast<size_t>(i) * m + j];
            v.x = v.origX = stepX * static_cast<float>(i);
            v.y = v.origY = stepY * static_cast<float>(j);
        }
    }

    mSelectedVertices = std::make_unique<Vertex *[]>(static_cast<size_t>(n) * m);
    mNumSelectedVertices = 0;
}

Rect Goopix::pictureRect() const
{
    const float w = static_cast<float>(mImgRenderWidth);
    const float h = static_cast<float>(mImgRenderHeight);
    if (!mVertices || n < 2 || m < 2) {
        return Rect{0.0f, 0.0f, w, h};
    }
    const Vertex &corner = mVertices[static_cast<size_t>(n - 1) * m + (m - 1)];
    return Rect{(corner.origX - w) * 0.5f, (corner.origY - h) * 0.5f, w, h};
}

int Goopix::makeStripCol(int j, Vertex *buffer) const
{
    const float t = mAnimationValue;
    const float rest = 1.0f - t;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            Vertex v = mVertices[static_cast<size_t>(i) * m + j + k];
            v.x = rest * v.origX + t * v.x;
            v.y = rest * v.origY + t * v.y;
            buffer[2 * i + k] = v;
        }
    }
    return 2 * n;
}

int Goopix::makeTexStripCol(int j, Vertex *buffer) const
{
    const float stepS = 1.0f / static_cast<float>(n - 1);
    const float stepT = 1.0f / static_cast<float>(m - 1);
    for (int i = 0; i < n; ++i) {
        const float s = stepS * static_cast<float>(i);
        buffer[2 * i].x = s;
        buffer[2 * i].y = stepT * static_cast<float>(m - 1 - j);
        buffer[2 * i + 1].x = s;
        buffer[2 * i + 1].y = stepT * static_cast<float>(m - 2 - j);
    }
    return 2 * n;
}

void Goopix::draw()
{
    if (!mVertices) {
        return;
    }
    std::vector<Vertex> positions(static_cast<size_t>(2 * n));
    std::vector<Vertex> texCoords(static_cast<size_t>(2 * n));

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    for (int j = 0; j <= m - 2; ++j) {
        const int count = makeStripCol(j, positions.data());
        makeTexStripCol(j, texCoords.data());

        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), positions.data());
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), texCoords.data());
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);

        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mDisplayTexture != 0 ? mDisplayTexture : mImgTexture);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    }
}

void Goopix::setDisplayTexture(std::uint32_t texture, int side)
{
    if (mDisplayTexture != 0 && mDisplayTexture != texture) {
        glDeleteTextures(1, &mDisplayTexture);
    }
    mDisplayTexture = texture;
    mDisplayTextureSide = texture != 0 ? side : 0;
}

void Goopix::prepareTexture()
{
    if (!newImage) {
        return;
    }
    Image picture = std::move(*newImage);
    newImage.reset();
    createTextureFromImage(picture);
}
