// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingZoomTool.h"

#include "Classes/engine/Float32.h"
#include "Classes/engine/Vertex.h"

#include <cmath>

namespace {

constexpr UndoStep::Name kStepName{"Bulge", QT_TRANSLATE_NOOP("UndoStep", "Bulge or Pinch")};

float fingerDistance(const Vertex &a, const Vertex &b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

const MeltingToolKind &MeltingZoomTool::registration()
{
    // Two fingers, centred between them; it measures their spread itself, so a pointer's pair
    // needs no gain.
    static const MeltingToolKind kind{
        "bulge",
        UndoStep(kStepName),
        1.0f,
        [](const MeltingToolKind::Choice &choice) { return choice.fingers == 2; },
        &MeltingZoomTool::reachFor,
        [](const Vertex &first, const Vertex &second, const Vertex &) {
            const Vertex center{(first.x + second.x) * 0.5f, (first.y + second.y) * 0.5f, 0.0f, 0.0f};
            return MeltingToolKind::Aim{center, reachFor(fingerDistance(first, second))};
        },
        [](Vertex **selection, std::int32_t size, Goopix *engine, const MeltingToolKind::Choice &,
           const MeltingToolKind::Aim &aim) -> std::shared_ptr<MeltingTool> {
            auto zoom = std::make_shared<MeltingZoomTool>(selection, size, engine);
            // The spread is measured against the fingers' own reach; the brush's size scales
            // only how far around them the picture bulges.
            zoom->setSpreadReach(aim.reach);
            return zoom;
        },
    };
    return kind;
}

// Scales the selection about the centre by the spread of two fingers. Each call divides out the
// factor left by the previous one and applies the new one; lastZoom starts at 1, so the first
// division changes nothing.
MeltingZoomTool::MeltingZoomTool(Vertex **vertexArray, std::int32_t size, Goopix *melter)
    : MeltingTool(vertexArray, size, melter), lastZoom(1.0f)
{
}

void MeltingZoomTool::beginStep(const Vertex &first, const Vertex &second, const Vertex &)
{
    const float sx = second.x - first.x;
    const float sy = second.y - first.y;
    const float s = std::sqrt(sx * sx + sy * sy);
    const float reach = mSpreadReach > 0.0f ? mSpreadReach : distance;
    float zoom = (s + 20.0f) / (reach + reach);
    if (zoom < 0.25f) {
        zoom = 0.25f;
    } else if (zoom > 4.0f) {
        zoom = 4.0f;
    }
    mZoom = zoom;
}

Vertex MeltingZoomTool::moved(const Vertex &v) const
{
    // Not clamped: only the square is used, so vertices outside the rim are scaled too.
    const float w = weight(v);
    // Strength raises the exponent; times 1 it is the design's to the bit.
    const double w2 = static_cast<double>(w * w) * static_cast<double>(strength());
    float x = v.x - centerX;
    float y = v.y - centerY;
    const float undoLast = f32(std::pow(static_cast<double>(lastZoom), w2));
    x = x / undoLast;
    y = y / undoLast;
    const float apply = f32(std::pow(static_cast<double>(mZoom), w2));
    x = x * apply;
    y = y * apply;
    return Vertex{x + centerX, y + centerY, v.origX, v.origY};
}

void MeltingZoomTool::endStep() { lastZoom = mZoom; }
