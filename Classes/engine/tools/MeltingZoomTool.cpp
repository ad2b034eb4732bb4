// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingZoomTool.h"

#include "Classes/engine/Float32.h"
#include "Classes/engine/Vertex.h"

#include <cmath>

// Scales the selection about the centre by the spread of two fingers. Each call divides out the
// factor left by the previous one and applies the new one; lastZoom starts at 1, so the first
// division changes nothing.
MeltingZoomTool::MeltingZoomTool(Vertex **vertexArray, std::int32_t size, Goopix *melter)
    : MeltingTool(vertexArray, size, melter), lastZoom(1.0f)
{
}

void MeltingZoomTool::touchesMovedTo(Vertex &first, Vertex &second, Vertex &)
{
    const float sx = second.x - first.x;
    const float sy = second.y - first.y;
    const float s = std::sqrt(sx * sx + sy * sy);
    // With a radius of 50, fingers 80 apart give (80 + 20) / 100 = 1.
    float zoom = (s + 20.0f) / (distance + distance);
    if (zoom < 0.25f) {
        zoom = 0.25f;
    } else if (zoom > 4.0f) {
        zoom = 4.0f;
    }
    for (std::int32_t k = 0; k < mVertexBufferSize; ++k) {
        Vertex &v = *mVertexBuffer[k];
        // Not clamped: only the square is used, so vertices outside the rim are scaled too.
        const float w = weight(v);
        const double w2 = static_cast<double>(w * w);
        v.x = v.x - centerX;
        v.y = v.y - centerY;
        const float undoLast = f32(std::pow(static_cast<double>(lastZoom), w2));
        v.x = v.x / undoLast;
        v.y = v.y / undoLast;
        const float apply = f32(std::pow(static_cast<double>(zoom), w2));
        v.x = v.x * apply;
        v.y = v.y * apply;
        v.x = v.x + centerX;
        v.y = v.y + centerY;
    }
    // Stored only after the loop, because every vertex must be divided by the same old factor.
    lastZoom = zoom;
}
