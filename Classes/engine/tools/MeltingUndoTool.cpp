// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingUndoTool.h"

#include "Classes/engine/Vertex.h"

namespace {
constexpr UndoStep::Name kStepName{"Brush", QT_TRANSLATE_NOOP("UndoStep", "Brush Stroke")};
}

const MeltingToolKind &MeltingUndoTool::registration()
{
    // While the undo brush is on, each of up to three fingers is one; it follows no finger's step.
    static const MeltingToolKind kind{
        "undo brush",
        UndoStep(kStepName),
        1.0f,
        [](const MeltingToolKind::Choice &choice) { return choice.brushes && choice.fingers >= 1 && choice.fingers <= 3; },
        [](float) { return kBrushReach; },
        &MeltingTool::brushAim,
        [](Vertex **selection, std::int32_t size, Goopix *engine, const MeltingToolKind::Choice &,
           const MeltingToolKind::Aim &) -> std::shared_ptr<MeltingTool> {
            return std::make_shared<MeltingUndoTool>(selection, size, engine);
        },
    };
    return kind;
}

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
