// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/MeltingTool.h"

// One finger: drags the selection along with the first finger's step, 35 % at the centre,
// falling linearly to nothing at the rim.
class MeltingMoveTool final : public MeltingTool {
public:
    using MeltingTool::MeltingTool;
    void touchesMovedTo(Vertex &first, Vertex &second, Vertex &third) override;
};
