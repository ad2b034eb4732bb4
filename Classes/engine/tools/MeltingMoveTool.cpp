// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingMoveTool.h"

#include "Classes/engine/Vertex.h"

namespace {
// Drags vertices along with one finger: beginStep() stores the finger's step, and moved() then
// adds a weighted share of it to each vertex it is given.
constexpr UndoStep::Name kStepName{"Drag", QT_TRANSLATE_NOOP("UndoStep", "Drag")};
}

const MeltingToolKind &MeltingMoveTool::registration()
{
    // Built on the first call and kept, so the pointer kind() returns stays valid.
    static const MeltingToolKind kind{
        "drag",
        UndoStep(kStepName),
        1.0f / kShare,
        [](const MeltingToolKind::Choice &choice) { return choice.fingers == 1; },
        [](float) { return kBrushReach; },
        &MeltingTool::brushAim,
        [](Vertex **selection, std::int32_t size, Goopix *engine, const MeltingToolKind::Choice &,
           const MeltingToolKind::Aim &) -> std::shared_ptr<MeltingTool> {
            return std::make_shared<MeltingMoveTool>(selection, size, engine);
        },
    };
    return kind;
}

void MeltingMoveTool::beginStep(const Vertex &first, const Vertex &, const Vertex &)
{
    mStepX = first.x - first.origX;
    mStepY = first.y - first.origY;
}

Vertex MeltingMoveTool::moved(const Vertex &v) const
{
    // At weight 0.5 and strength 1, a step of 10 moves the vertex by 10 × 0.5 × 0.35 = 1.75. The
    // rest position passes through unchanged.
    const float w = clampedWeight(v);
    // At the design's strength of 1 the product is the design's to the bit.
    return Vertex{v.x + w * mStepX * kShare * strength(), v.y + w * mStepY * kShare * strength(), v.origX, v.origY};
}
