// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/MirrorMode.h"

struct Vertex;

// What a tool may know of the grid beyond its selection: how strongly to act, how free each
// vertex is to move, and whether to repeat the gesture mirrored. A tool without one acts as
// the design's tools do.
struct MeltingToolContext {
    float strength = 1.0f;
    // The grid, column by column, and one freedom (0 protected .. 1 free) per vertex; none when
    // every vertex is free.
    Vertex *vertices = nullptr;
    int columns = 0;
    int rows = 0;
    float *freedom = nullptr;
    MirrorMode mirror = MirrorMode::Off;
    // The centre lines the copies are mirrored about, in mesh space.
    float mirrorX = 0.0f;
    float mirrorY = 0.0f;
};
