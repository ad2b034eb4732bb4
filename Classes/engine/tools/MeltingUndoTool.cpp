// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingUndoTool.h"

#include "Classes/engine/Vertex.h"

void MeltingUndoTool::beginStep(const Vertex &, const Vertex &, const Vertex &) {}

Vertex MeltingUndoTool::moved(const Vertex &v) const
{
    const float w = clampedWeight(v);
    float share = 0.25f * w * strength();
    if (share > 1.0f) {
        share = 1.0f; // a strong brush puts the centre back at rest, never beyond
    }
    return Vertex{share * v.origX + (1.0f - share) * v.x, share * v.origY + (1.0f - share) * v.y, v.origX, v.origY};
}
