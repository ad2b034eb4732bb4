// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/ToolReach.h"

// The tools' own answer to how far they reach: each tool names its reach, this only asks them,
// so the mouse's ring and its wheel fingers follow whatever the tools do.
class MeltingToolReach final : public ToolReach {
public:
    float oneFingerReach() const override;
    float twoFingerReach(float distance) const override;
    float threeFingerReach(float farthest) const override;
    double twoFingerDistance(double scale, double landingReach) const override;
};
