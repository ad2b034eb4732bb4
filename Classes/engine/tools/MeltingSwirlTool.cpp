// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingSwirlTool.h"

#include "Classes/engine/Float32.h"
#include "Classes/engine/Vertex.h"

#include <cmath>

namespace {

// Turns the mesh about the mean position of three fingers. For each step beginStep reduces the
// fingers' signed turns to one angle in mBase, and moved rotates a vertex by that angle, scaled
// down towards the rim. So beginStep has to run before moved, and both must see the same centre,
// which the base changes for each mirrored copy.
constexpr UndoStep::Name kStepName{"Swirl", QT_TRANSLATE_NOOP("UndoStep", "Swirl")};

float fingerDistance(const Vertex &a, const Vertex &b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

const MeltingToolKind &MeltingSwirlTool::registration()
{
    // Three fingers, centred on their mean, reaching past the farthest of them.
    static const MeltingToolKind kind{
        "swirl",
        UndoStep(kStepName),
        1.0f / static_cast<float>(kShare),
        [](const MeltingToolKind::Choice &choice) { return choice.fingers == 3; },
        &MeltingSwirlTool::reachFor,
        [](const Vertex &first, const Vertex &second, const Vertex &third) {
            const float share = 0.33333334f;
            const Vertex center{((first.x + second.x) + third.x) * share, ((first.y + second.y) + third.y) * share,
                                0.0f, 0.0f};
            const float r1 = fingerDistance(first, center);
            const float r2 = fingerDistance(second, center);
            const float r3 = fingerDistance(third, center);
            // The largest of the three distances sets the reach: 30, 50 and 40 give 50, and so a
            // reach of 70.
            float farthest = r1 < r2 ? r2 : r1;
            if (r3 > farthest) {
                farthest = r3;
            }
            return MeltingToolKind::Aim{center, reachFor(farthest)};
        },
        [](Vertex **selection, std::int32_t size, Goopix *engine, const MeltingToolKind::Choice &,
           const MeltingToolKind::Aim &) -> std::shared_ptr<MeltingTool> {
            return std::make_shared<MeltingSwirlTool>(selection, size, engine);
        },
    };
    return kind;
}

float MeltingSwirlTool::angleForPoint(const Vertex &point) const
{
    const float ax = point.x - centerX;
    const float ay = point.y - centerY;
    const float bx = point.origX - centerX;
    const float by = point.origY - centerY;
    // The dot product gives the size of the turn between the previous and the current direction,
    // but not its sense; the cross product below supplies that.
    const float dot = ax * bx + ay * by;
    const double lengths = std::sqrt(static_cast<double>(ax * ax + ay * ay)) *
                           std::sqrt(static_cast<double>(bx * bx + by * by));
    // A finger on the centre, now or before, has no direction: it turns nothing.
    if (!(lengths > 0.0)) {
        // The negated comparison also catches a NaN length, and returning here keeps the division
        // below from dividing by zero.
        return 0.0f;
    }
    const float c = f32(static_cast<double>(dot) / lengths);
    // The arc cosine in double, rounded once: the C library's float version is not correctly
    // rounded and differs between versions, and the melt must not.
    float angle;
    // Rounding can carry the quotient slightly past 1 or -1, where the arc cosine is NaN, so both
    // ends are answered without passing it on.
    if (c >= 1.0f) {
        angle = 0.0f;
    } else if (c <= -1.0f) {
        angle = f32(std::acos(-1.0));
    } else {
        angle = f32(std::acos(static_cast<double>(c)));
    }
    // A finger going from (1, 0) to (0, 1) about the centre has side -1 and keeps its positive
    // quarter turn; the way back has side 1 and is negated.
    const float side = ax * by - ay * bx;
    if (side > 0.0f) {
        angle = -angle;
    }
    return angle;
}

void MeltingSwirlTool::beginStep(const Vertex &first, const Vertex &second, const Vertex &third)
{
    const float theta1 = angleForPoint(first);
    const float theta2 = angleForPoint(second);
    const float theta3 = angleForPoint(third);
    float base = (theta1 + theta2) + theta3;
    // Three turns of 0.3 add up to 0.9, average to about 0.3 and leave about 0.21 after the share.
    base = f32(static_cast<double>(base) * 0.33333);
    base = f32(static_cast<double>(base) * kShare);
    mBase = base * strength(); // times 1 the design's to the bit
}

Vertex MeltingSwirlTool::moved(const Vertex &v) const
{
    float r = distanceFromCenter(v) / distance;
    // Held at 1 beyond the rim, the ratio gives no turn there; unclamped, t would go negative and
    // the vertices outside would turn the opposite way.
    if (r < 0.0f) {
        r = 0.0f;
    } else if (r > 1.0f) {
        r = 1.0f;
    }
    const float t = 1.0f - r;
    // Halfway to the rim t is 0.5 and its cube 0.125, so an mBase of 0.21 turns the vertex by
    // about 0.026.
    const float alpha = mBase * t * t * t;
    const double x = static_cast<double>(v.x - centerX);
    const double y = static_cast<double>(v.y - centerY);
    const double cosA = std::cos(static_cast<double>(alpha));
    const double sinA = std::sin(static_cast<double>(alpha));
    // The rotation has the same sense as angleForPoint, so the mesh follows the fingers. The rest
    // position passes through unchanged.
    return Vertex{f32(x * cosA - y * sinA) + centerX, f32(x * sinA + y * cosA) + centerY, v.origX, v.origY};
}
