// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/MeltingTool.h"

// The protect brush: moves no vertex, but lowers the freedom of those it passes over (or, when
// freeing, raises it), fully within half the radius and falling off to the rim. The engine
// gives it a freedom mask in its context.
class MeltingProtectTool final : public MeltingTool {
public:
    MeltingProtectTool(Vertex **vertexArray, std::int32_t size, Goopix *melter, bool freeing);
    void touchesMovedTo(Vertex &first, Vertex &second, Vertex &third) override;
    static const MeltingToolKind &registration();
    const MeltingToolKind *kind() const override { return &registration(); }
    bool freeing() const { return mFreeing; }

private:
    bool mFreeing;
};
