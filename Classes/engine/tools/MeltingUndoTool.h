// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/MeltingTool.h"

// Undo brush: pulls each selected vertex a quarter of the way back to its rest position at
// the centre, less towards the rim. The finger records are not used.
class MeltingUndoTool final : public MeltingTool {
public:
    using MeltingTool::MeltingTool;
    static const MeltingToolKind &registration();
    const MeltingToolKind *kind() const override { return &registration(); }

protected:
    void beginStep(const Vertex &first, const Vertex &second, const Vertex &third) override;
    Vertex moved(const Vertex &vertex) const override;
    bool masked() const override { return false; }
};
