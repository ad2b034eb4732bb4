// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/Vertex.h"
#include "platform/foundation/Touch.h"
#include "platform/graphics/Rect.h"

// How mesh space maps onto a view: directly (a mesh point is a view point), or, once the
// interface has turned, with the picture fitted to the turned view. It also turns a view point
// into mesh space, as touches arrive. Each operation takes the view's frame as it is at that
// moment. The render view and the engine's tests share this one definition.
class MeshProjection {
public:
    MeshProjection() = default;

    // The direct projection: the view shows the mesh rectangle of its own size.
    static MeshProjection direct(Size frame);
    // The turned projection, from this one, for a view now of `frame` points and a picture
    // that covers `picture` mesh units.
    MeshProjection turned(Size frame, Size picture) const;
    // The projection a grid of columns × rows needs in a view now of `frame` points: direct
    // when the grid was laid over a frame of this orientation, else turned from the other
    // orientation's frame, exactly as a turn of the interface turns it.
    static MeshProjection forGrid(int columns, int rows, Size frame, Size picture);

    bool rotated() const { return mRotated; }
    void setRotated(bool rotated) { mRotated = rotated; }
    Rect renderFrame() const { return mRenderFrame; }
    void setRenderFrame(const Rect &frame) { mRenderFrame = frame; }

    // Rewrites x, y of the vertex from view points (top left origin) to mesh space.
    void convertToMesh(Vertex &point, Size frame, Size picture) const;
    // The touch with its location and previous location in mesh space; the rest is kept.
    Touch toMesh(const Touch &touch, Size frame, Size picture) const;

    // Where a rectangle of mesh space (y up) lies in view points (top left origin).
    Rect meshRectInView(const Rect &mesh, Size frame) const;

private:
    bool mRotated = false;
    Rect mRenderFrame;
};
