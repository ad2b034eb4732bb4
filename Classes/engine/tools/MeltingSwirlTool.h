// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/MeltingTool.h"

// Three fingers: turns the selection about the centre by 0.7 of the fingers' mean turn,
// falling off with the cube towards the rim.
class MeltingSwirlTool final : public MeltingTool {
public:
    using MeltingTool::MeltingTool;
    // How much of the fingers' mean turn the picture at the centre turns by.
    static constexpr double kShare = 0.7;

    static const MeltingToolKind &registration();
    const MeltingToolKind *kind() const override { return &registration(); }
    // How far the tool reaches, at the design's brush: 20 points beyond the finger farthest
    // from the fingers' centre.
    static float reachFor(float farthest) { return farthest + 20.0f; }

    // Signed angle (radians, counter-clockwise positive) through which a finger moved about
    // the centre since the previous event.
    float angleForPoint(const Vertex &point) const;

protected:
    void beginStep(const Vertex &first, const Vertex &second, const Vertex &third) override;
    Vertex moved(const Vertex &vertex) const override;

private:
    float mBase = 0.0f; // this step's turn at the centre
};
