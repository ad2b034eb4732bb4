// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/BrushSettings.h"
#include "Classes/engine/tools/MirrorMode.h"

#include <functional>

// The user's choices for the tools, one set for the program, kept across pictures: the brush,
// mirroring, the protect brush, and the grid's detail for new pictures. Read by every engine
// when fingers land; the defaults are the design's tools and grid.
struct ToolSettings {
    enum class Protect { Off, Paint, Free };
    // Points of the view's frame per grid cell: the design's 8, or 4 or 2 for finer melting.
    static bool isDetail(int points) { return points == 8 || points == 4 || points == 2; }

    BrushSettings brush;
    MirrorMode mirror = MirrorMode::Off;
    Protect protect = Protect::Off;
    int detail = 8;

    static ToolSettings &shared();
    // Whoever changes the shared settings says so; the interface then shows them.
    static void changed();
    // Those told of every change (the interface, a recorder); the token removes one again.
    static int addListener(std::function<void()> listener);
    static void removeListener(int token);
};
