// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingMoveTool.h"

#include "Classes/engine/Vertex.h"

// Shifts each selected vertex by the finger's step times its weight: a step of 10 at half the
// radius moves it 1.75.
void MeltingMoveTool::touchesMovedTo(Vertex &first, Vertex &, Vertex &)
{
    const float dx = first.x - first.origX;
    const float dy = first.y - first.origY;
    for (std::int32_t k = 0; k < mVertexBufferSize; ++k) {
        Vertex &v = *mVertexBuffer[k];
        const float w = clampedWeight(v);
        v.x = v.x + w * dx * 0.35f;
        v.y = v.y + w * dy * 0.35f;
    }
}
