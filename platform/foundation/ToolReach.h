// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fingers made up for a mouse or a pen ask of the melting tools: how far the tool a
// gesture chooses reaches around its fingers, at the design's brush, in points, and how much
// farther than the picture a finger must move for what it drags to stay under it. The tools
// answer it; the input layer only asks, so no number of theirs is copied here.
class ToolReach {
public:
    virtual ~ToolReach() = default;

    // One finger's tool: the drag, or the undo or protect brush.
    virtual float oneFingerReach() const = 0;
    // The two-finger tool's for fingers `distance` points apart.
    virtual float twoFingerReach(float distance) const = 0;
    // The three-finger tool's for fingers whose farthest lies `farthest` from their centre.
    virtual float threeFingerReach(float farthest) const = 0;
    // How far apart two fingers that landed with `landingReach` must be for the two-finger tool
    // to scale what lies between them by `scale`.
    virtual double twoFingerDistance(double scale, double landingReach) const = 0;
    // The gain (Touch::gain) the fingers of a drag of `fingers` (1 to 3) carry: the inverse of
    // the share of a finger's step that the tool passes on to the picture at its centre.
    virtual float dragGain(int fingers) const = 0;
};
