// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingToolReach.h"

#include "Classes/engine/tools/MeltingSwirlTool.h"
#include "Classes/engine/tools/MeltingTool.h"
#include "Classes/engine/tools/MeltingZoomTool.h"

float MeltingToolReach::oneFingerReach() const { return MeltingTool::kBrushReach; }

float MeltingToolReach::twoFingerReach(float distance) const { return MeltingZoomTool::reachFor(distance); }

float MeltingToolReach::threeFingerReach(float farthest) const { return MeltingSwirlTool::reachFor(farthest); }

double MeltingToolReach::twoFingerDistance(double scale, double landingReach) const
{
    return MeltingZoomTool::distanceFor(scale, landingReach);
}
