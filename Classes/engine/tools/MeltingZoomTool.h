// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/MeltingTool.h"

// Two fingers: scales offsets from the centre by the change of the fingers' spread since the
// previous call, weighted by the square of the falloff.
class MeltingZoomTool final : public MeltingTool {
public:
    MeltingZoomTool(Vertex **vertexArray, std::int32_t size, Goopix *melter);
    void touchesMovedTo(Vertex &first, Vertex &second, Vertex &third) override;

    float getLastZoom() const { return lastZoom; }

private:
    float lastZoom;
};
