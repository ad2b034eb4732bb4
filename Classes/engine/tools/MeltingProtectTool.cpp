// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingProtectTool.h"

#include "Classes/engine/Vertex.h"

namespace {
// Changes the freedom mask under a brush and leaves the mesh where it is. The registration row
// decides which gestures take the brush and fixes, when the tool is made, whether it protects or
// frees. Each finger step then pulls the mask entry of every selected vertex towards that target.
// The tool replaces the base's touchesMovedTo outright, so the sequence of beginStep, moved and
// endStep does not run for it.
constexpr UndoStep::Name kStepName{"Protect", QT_TRANSLATE_NOOP("UndoStep", "Protect")};
}

const MeltingToolKind &MeltingProtectTool::registration()
{
    // Painting or freeing the mask, while the protect brush is on: a brush as the undo brush is.
    static const MeltingToolKind kind{
        "protect brush",
        UndoStep(kStepName),
        1.0f,
        [](const MeltingToolKind::Choice &choice) {
            return choice.brushes && choice.protect != ToolSettings::Protect::Off && choice.fingers >= 1 &&
                   choice.fingers <= 3;
        },
        [](float) { return kBrushReach; },
        &MeltingTool::brushAim,
        [](Vertex **selection, std::int32_t size, Goopix *engine, const MeltingToolKind::Choice &choice,
           const MeltingToolKind::Aim &) -> std::shared_ptr<MeltingTool> {
            return std::make_shared<MeltingProtectTool>(selection, size, engine,
                                                        choice.protect == ToolSettings::Protect::Free);
        },
    };
    return kind;
}

MeltingProtectTool::MeltingProtectTool(Vertex **vertexArray, std::int32_t size, Goopix *melter, bool freeing)
    : MeltingTool(vertexArray, size, melter), mFreeing(freeing)
{
}

void MeltingProtectTool::touchesMovedTo(Vertex &, Vertex &, Vertex &)
{
    const MeltingToolContext &c = context();
    if (!c.freedom || !c.vertices) {
        return;
    }
    const float target = mFreeing ? 1.0f : 0.0f;
    for (std::int32_t k = 0; k < mVertexBufferSize; ++k) {
        const Vertex &v = *mVertexBuffer[k];
        // A vertex's place in the grid is also its place in the mask, so the selection must point
        // into the context's own vertices.
        float &freedom = c.freedom[&v - c.vertices];
        // At strength 1 a weight of 0.5 or more gives a full share. A weight of 0.25 gives 0.5, so
        // protecting takes a freedom of 1 to 0.5 and the next step takes it to 0.25.
        const float share = clampedWeight(v) * 2.0f * strength();
        if (share >= 1.0f) {
            freedom = target; // exactly, so that a protected vertex is held to the bit
        } else if (share > 0.0f) {
            freedom = freedom + share * (target - freedom);
        }
    }
}
