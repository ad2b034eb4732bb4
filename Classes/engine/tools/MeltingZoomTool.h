// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/Float32.h"
#include "Classes/engine/tools/MeltingTool.h"

// Two fingers: scales offsets from the centre by the change of the fingers' spread since the
// previous call, weighted by the square of the falloff.
class MeltingZoomTool final : public MeltingTool {
public:
    MeltingZoomTool(Vertex **vertexArray, std::int32_t size, Goopix *melter);
    static const MeltingToolKind &registration();
    const MeltingToolKind *kind() const override { return &registration(); }

    // How far the tool reaches for fingers `distance` points apart, at the design's brush:
    // 20 points beyond half their distance.
    static float reachFor(float distance) { return f32(20.0 + 0.5 * static_cast<double>(distance)); }
    // It scales by (distance + 20) / (2 × reach at landing); the distance that gives `scale`.
    static double distanceFor(double scale, double landingReach) { return scale * 2.0 * landingReach - 20.0; }

    float getLastZoom() const { return lastZoom; }
    // The fingers' reach at landing, that the spread is measured against; the radius of
    // influence unless the brush's size scaled that.
    void setSpreadReach(float reach) { mSpreadReach = reach; }

protected:
    void beginStep(const Vertex &first, const Vertex &second, const Vertex &third) override;
    Vertex moved(const Vertex &vertex) const override;
    void endStep() override;

private:
    float lastZoom;
    float mSpreadReach = 0.0f; // 0: the radius of influence
    float mZoom = 1.0f;        // this step's factor
};
