// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/MeshProjection.h"

#include "Classes/engine/Float32.h"

#include <algorithm>
#include <cmath>

// Keeps a rotated flag and the mesh rectangle that a view shows, and uses them to take touches
// into mesh space and mesh rectangles into the view. forGrid() picks the direct projection or
// builds a turned one from the direct projection of the swapped frame. The frame is not stored, so
// callers must pass the current one each time.
MeshProjection MeshProjection::direct(Size frame)
{
    MeshProjection p;
    p.mRotated = false;
    p.mRenderFrame = Rect{0.0f, 0.0f, frame.width, frame.height};
    return p;
}

// The flag is carried over, not set. From a 200 × 400 frame turned to 400 × 200, a is 2; with a
// picture 200 wide and 100 high the height becomes 400 / 4 = 100, centred at y = 150, which has
// the new frame's 2:1 shape. A square picture takes the second branch.
MeshProjection MeshProjection::turned(Size frame, Size picture) const
{
    MeshProjection p = *this;
    const float a = frame.width / frame.height;
    const Rect r = mRenderFrame;
    if (picture.width > picture.height) {
        const float newH = r.height / (a * a);
        p.mRenderFrame = Rect{0.0f, (r.height - newH) * 0.5f, picture.width, newH};
    } else {
        const float newW = a * (a * r.width);
        p.mRenderFrame = Rect{(r.width - newW) * 0.5f, 0.0f, newW, picture.height};
    }
    return p;
}

MeshProjection MeshProjection::forGrid(int columns, int rows, Size frame, Size picture)
{
    const bool gridLandscape = columns > rows;
    const bool frameLandscape = frame.width > frame.height;
    // Equal sides count as portrait, for the grid and the frame alike.
    if (columns <= 0 || rows <= 0 || gridLandscape == frameLandscape) {
        return direct(frame);
    }
    MeshProjection before = direct(Size{frame.height, frame.width});
    before.mRotated = true;
    return before.turned(frame, picture);
}

void MeshProjection::convertToMesh(Vertex &p, Size frame, Size picture) const
{
    const float W = frame.width;
    const float H = frame.height;
    // View y runs down and mesh y up, so the flip is needed even without a turn.
    p.y = H - p.y;
    if (!mRotated) {
        return;
    }
    const Rect r = mRenderFrame;
    p.x = f32(static_cast<double>(p.x) + static_cast<double>(r.x) * 0.5);
    p.x = p.x * (r.width / W);
    p.y = f32(static_cast<double>(p.y) + static_cast<double>(r.y) * 0.5);
    p.y = p.y * (r.height / H);
    if (r.y > 0.0f) {
        p.y = p.y + (H - picture.height);
    }
    if (r.x > 0.0f) {
        p.x = p.x + (W - picture.width);
    }
}

Touch MeshProjection::toMesh(const Touch &touch, Size frame, Size picture) const
{
    Vertex at{touch.x, touch.y, 0.0f, 0.0f};
    Vertex before{touch.previousX, touch.previousY, 0.0f, 0.0f};
    convertToMesh(at, frame, picture);
    convertToMesh(before, frame, picture);
    Touch mesh = touch;
    mesh.x = at.x;
    mesh.y = at.y;
    mesh.previousX = before.x;
    mesh.previousY = before.y;
    return mesh;
}

Rect MeshProjection::meshRectInView(const Rect &mesh, Size frame) const
{
    const Rect r = mRenderFrame;
    // Avoids dividing by a render frame without width or height.
    if (r.width == 0.0f || r.height == 0.0f) {
        return Rect{};
    }
    const float sx = frame.width / r.width;
    const float sy = frame.height / r.height;
    const float left = (mesh.x - r.x) * sx;
    const float right = (mesh.x + mesh.width - r.x) * sx;
    // The flip makes the upper mesh edge the view's top. For a frame of 400 × 200 and a render
    // frame of 200 × 100 at y = 150, a mesh rectangle from y = 160 to 190 lies from 120 to 180 in
    // the view.
    const float top = frame.height - (mesh.y + mesh.height - r.y) * sy;
    const float bottom = frame.height - (mesh.y - r.y) * sy;
    return Rect{std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top)};
}
