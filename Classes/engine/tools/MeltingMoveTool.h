// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/MeltingTool.h"

// One finger: drags the selection along with the first finger's step, 35 % at the centre,
// falling linearly to nothing at the rim.
class MeltingMoveTool final : public MeltingTool {
public:
    using MeltingTool::MeltingTool;
    // How much of the finger's step the picture at the centre follows.
    static constexpr float kShare = 0.35f;

    static const MeltingToolKind &registration();
    const MeltingToolKind *kind() const override { return &registration(); }

protected:
    void beginStep(const Vertex &first, const Vertex &second, const Vertex &third) override;
    Vertex moved(const Vertex &vertex) const override;

private:
    float mStepX = 0.0f;
    float mStepY = 0.0f;
};
