// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingToolReach.h"

#include "Classes/engine/tools/MeltingToolRegistry.h"
#include "Classes/engine/tools/MeltingZoomTool.h"

namespace {

// Answers reach and gain questions by asking the registry which tool takes that many fingers with
// no brush on, then reading that tool's row. When no tool takes them, the reach is 0 and the gain
// 1.
float reachOf(int fingers, float measure)
{
    const MeltingToolKind *kind = MeltingToolRegistry::plain(fingers);
    return kind ? kind->reach(measure) : 0.0f;
}

} // namespace

// One finger has no spread to measure, so a 0 is passed in its place.
float MeltingToolReach::oneFingerReach() const { return reachOf(1, 0.0f); }

float MeltingToolReach::twoFingerReach(float distance) const { return reachOf(2, distance); }

float MeltingToolReach::threeFingerReach(float farthest) const { return reachOf(3, farthest); }

double MeltingToolReach::twoFingerDistance(double scale, double landingReach) const
{
    // The wheel's pinch is the zoom's own scale turned round.
    return MeltingZoomTool::distanceFor(scale, landingReach);
}

float MeltingToolReach::dragGain(int fingers) const
{
    const MeltingToolKind *kind = MeltingToolRegistry::plain(fingers);
    return kind ? kind->pointerGain : 1.0f;
}
