// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of vertices over the picture and its drawing.
#include "Classes/engine/Goopix.h"

#include "Classes/engine/EngineView.h"
#include "Classes/engine/MeshSnapshot.h"
#include "Classes/engine/RefinedMesh.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Timer.h"
#include "platform/gl/GLES.h"

#include <cstring>
#include <vector>

// Keeps the n by m vertex grid and hands it to MeshSnapshot for drawing, with mDisplayTexture in
// place of mImgTexture when one is set. initVertices lays the grid out at rest over the view's
// frame; from then on x and y hold a vertex's current place and origX and origY its rest place.
// Vertices are stored column by column, so vertex (i, j) is at i * m + j. A selection and an
// active tool point into these arrays, so setFreedom and restoreGrid end the gesture before they
// change the contents.
Goopix::Goopix() = default;

Goopix::~Goopix()
{
    newImage.reset();
    mVertices.reset();
    mSelectedVertices.reset();
    // 0xFFFFFFFF marks an engine whose picture has not been uploaded yet, so neither it nor 0 is a
    // name to delete. The GL context that owns the texture must be current here.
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
    // n vertices span n - 1 cells, which puts the last column on the frame's edge: 40 columns over
    // 320 points stand 320 / 39, about 8.2, apart.
    const float stepX = W / static_cast<float>(n - 1);
    const float stepY = H / static_cast<float>(m - 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            Vertex &v = mVertices[static_cast<size_t>(i) * m + j];
            v.x = v.origX = stepX * static_cast<float>(i);
            v.y = v.origY = stepY * static_cast<float>(j);
        }
    }

    // Room for the whole grid, so a brush that covers every vertex still fits.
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
    // The far corner's rest place is the frame size, whatever the melt has done to x and y. A 320
    // x 240 picture in a 320 x 460 frame gets its origin at (0, 110).
    const Vertex &corner = mVertices[static_cast<size_t>(n - 1) * m + (m - 1)];
    return Rect{(corner.origX - w) * 0.5f, (corner.origY - h) * 0.5f, w, h};
}

int Goopix::makeStripCol(int j, Vertex *buffer) const
{
    return MeshSnapshot::makeStripCol(mVertices.get(), n, m, mAnimationValue, j, buffer);
}

int Goopix::makeTexStripCol(int j, Vertex *buffer) const { return MeshSnapshot::makeTexStripCol(n, m, j, buffer); }

void Goopix::draw() { draw(0.0f); }

void Goopix::draw(float pixelsPerUnit)
{
    if (!mVertices) {
        return;
    }
    if (!mRefinedMesh) {
        mRefinedMesh = std::make_unique<RefinedMesh>();
    }
    // The sharper texture is letterboxed on opaque black like the 1024² one it stands for.
    const bool display = mDisplayTexture != 0;
    MeshSnapshot::draw(mVertices.get(), n, m, mAnimationValue, display ? mDisplayTexture : mImgTexture,
                       display || mImgTextureOpaque,
                       MeshSnapshot::Detail{mRefinedMesh.get(), pixelsPerUnit, MeshSnapshot::kScreenCellPixels});
}

void Goopix::prepareDrawing(float pixelsPerUnit)
{
    if (!mVertices) {
        return;
    }
    if (!mRefinedMesh) {
        mRefinedMesh = std::make_unique<RefinedMesh>();
    }
    // Works on the same RefinedMesh, animation value and cell size that draw passes on.
    mRefinedMesh->prepare(mVertices.get(), n, m, mAnimationValue, pixelsPerUnit, MeshSnapshot::kScreenCellPixels);
}

void Goopix::drawAt(float blend)
{
    if (!mVertices) {
        return;
    }
    // The grid's own strips: at rest the cells are straight, and refining changes nothing.
    const bool display = mDisplayTexture != 0;
    MeshSnapshot::draw(mVertices.get(), n, m, blend, display ? mDisplayTexture : mImgTexture,
                       display || mImgTextureOpaque);
}

// The caller's texture is drawn as opaque and is neither kept nor deleted here.
void Goopix::draw(float pixelsPerUnit, std::uint32_t texture)
{
    if (!mVertices) {
        return;
    }
    if (!mRefinedMesh) {
        mRefinedMesh = std::make_unique<RefinedMesh>();
    }
    MeshSnapshot::draw(mVertices.get(), n, m, mAnimationValue, texture, true,
                       MeshSnapshot::Detail{mRefinedMesh.get(), pixelsPerUnit, MeshSnapshot::kScreenCellPixels});
}

void Goopix::setDisplayTexture(std::uint32_t texture, int side)
{
    // The engine owns the display texture and deletes the one it replaces. Passing the same name
    // again keeps it and updates only the side; passing 0 drops it.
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
    // Taken out of newImage before the upload, so a later call finds nothing waiting and the
    // picture is uploaded once.
    Image picture = std::move(*newImage);
    newImage.reset();
    createTextureFromImage(picture);
}

std::vector<Vertex> Goopix::gridSnapshot() const
{
    if (!mVertices) {
        return {};
    }
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(m);
    return std::vector<Vertex>(mVertices.get(), mVertices.get() + count);
}

bool Goopix::gridEquals(const std::vector<Vertex> &vertices) const
{
    // Without a grid the count is 0, so only an empty snapshot is equal.
    const size_t count = mVertices ? static_cast<size_t>(n) * static_cast<size_t>(m) : 0;
    // Bit for bit: a grid put back must be the very same grid, signed zeros included.
    return vertices.size() == count &&
           (count == 0 || std::memcmp(vertices.data(), mVertices.get(), count * sizeof(Vertex)) == 0);
}

bool Goopix::setFreedom(std::vector<float> freedom)
{
    const size_t count = mVertices ? static_cast<size_t>(n) * static_cast<size_t>(m) : 0;
    if (!freedom.empty() && freedom.size() != count) {
        return false;
    }
    bool allFree = true;
    for (const float f : freedom) {
        // Written as a negated range test so that NaN is refused too; the old mask and the tool
        // are still untouched at this point.
        if (!(f >= 0.0f && f <= 1.0f)) {
            return false;
        }
        allFree = allFree && f == 1.0f;
    }
    // A tool holds a pointer into the mask.
    resetTouches();
    mNumSelectedVertices = 0;
    // An all-ones mask is stored as an empty one, the form that means every vertex is free and
    // that createMeshDirectory leaves out of the file.
    mFreedom = allFree ? std::vector<float>{} : std::move(freedom);
    return true;
}

bool Goopix::restoreGrid(const std::vector<Vertex> &vertices)
{
    const size_t count = mVertices ? static_cast<size_t>(n) * static_cast<size_t>(m) : 0;
    if (count == 0 || vertices.size() != count) {
        return false;
    }
    // The tool's selection points into the grid, and the fingers it followed are gone.
    resetTouches();
    mNumSelectedVertices = 0;
    // Copied in place, so the grid keeps its address and dimensions.
    std::memcpy(mVertices.get(), vertices.data(), count * sizeof(Vertex));
    changed();
    return true;
}
