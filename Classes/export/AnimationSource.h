// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/MeshSnapshot.h"
#include "platform/graphics/Rect.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <memory>

// What an export draws, taken from the screen at the moment the export starts, so that the
// export owns everything it touches and the screen may go on changing meanwhile.
struct AnimationSource {
    // The melted grid as the screen draws it, and the wobble's speed.
    MeshSnapshot mesh;
    float animationSpeed = 0.25f;
    // The picture's texture exactly as the screen draws it: square, in the 1024² texture's layout
    // (the 1024² texture itself, or the larger display texture of a large window), first row at
    // t = 0.
    QImage texture;
    // The full-resolution upright photo behind the texture; null to look for the kept photo
    // when a size asks for it (see keptPhoto).
    QImage photo;
    bool keptPhoto = false;
    // The content frame in points, the projection it draws with, and its place on the screen in
    // device pixels: the framebuffer's size and the rectangle (from the top left) that the
    // content frame is laid out over. Frames at the screen's size are drawn at that very place,
    // so that they are the screen's pixels to the bit.
    Size viewSize{320.0f, 460.0f};
    Rect renderFrame{0.0f, 0.0f, 320.0f, 460.0f};
    QSize screenPixels{320, 460};
    QSize screenCanvas{320, 460};
    QPoint screenOrigin{0, 0};
};
