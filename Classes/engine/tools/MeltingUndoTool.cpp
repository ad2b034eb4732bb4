// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingUndoTool.h"

#include "Classes/engine/Vertex.h"

// Blends each selected vertex towards its rest position by a quarter of its clamped weight, so
// repeated calls close in on it gradually.
void MeltingUndoTool::touchesMovedTo(Vertex &, Vertex &, Vertex &)
{
    for (std::int32_t k = 0; k < mVertexBufferSize; ++k) {
        Vertex &v = *mVertexBuffer[k];
        const float w = clampedWeight(v);
        const float share = 0.25f * w;
        v.x = share * v.origX + (1.0f - share) * v.x;
        v.y = share * v.origY + (1.0f - share) * v.y;
    }
}
