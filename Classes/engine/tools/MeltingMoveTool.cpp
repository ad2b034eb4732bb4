// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingMoveTool.h"

#include "Classes/engine/Vertex.h"

void MeltingMoveTool::beginStep(const Vertex &first, const Vertex &, const Vertex &)
{
    mStepX = first.x - first.origX;
    mStepY = first.y - first.origY;
}

Vertex MeltingMoveTool::moved(const Vertex &v) const
{
    const float w = clampedWeight(v);
    // At the design's strength of 1 the product is the design's to the bit.
    return Vertex{v.x + w * mStepX * 0.35f * strength(), v.y + w * mStepY * 0.35f * strength(), v.origX, v.origY};
}
