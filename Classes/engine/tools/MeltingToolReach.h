// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/ToolReach.h"

// The tools' own answer to how far they reach and what gain a pointer's drag needs: each tool
// names them in its registration, this only asks the tool a plain gesture takes, so the mouse's
// ring, its wheel fingers and its drags follow whatever the tools do.
class MeltingToolReach final : public ToolReach {
public:
    float oneFingerReach() const override;
    float twoFingerReach(float distance) const override;
    float threeFingerReach(float farthest) const override;
    double twoFingerDistance(double scale, double landingReach) const override;
    float dragGain(int fingers) const override;
};
