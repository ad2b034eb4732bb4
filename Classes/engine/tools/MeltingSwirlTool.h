// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/MeltingTool.h"

// Three fingers: turns the selection about the centre by 0.7 of the fingers' mean turn,
// falling off with the cube towards the rim.
class MeltingSwirlTool final : public MeltingTool {
public:
    using MeltingTool::MeltingTool;
    void touchesMovedTo(Vertex &first, Vertex &second, Vertex &third) override;

    // Signed angle (radians, counter-clockwise positive) through which a finger moved about
    // the centre since the previous event.
    float angleForPoint(const Vertex &point) const;
};
