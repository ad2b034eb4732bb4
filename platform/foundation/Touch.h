// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <vector>

// One finger of a touch event, in view points with the origin at the top left.
// The previous location is where this finger was at the previous event that listed it.
struct Touch {
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
    // How strongly the tools answer this finger, times the user's brush strength: 1 for a
    // finger on the glass; the mouse asks for more, so that what it drags stays under the pointer.
    float gain = 1.0f;

    // No screen is a million points wide: a location beyond this, or one that is not a finite
    // number, is refused where input enters, so the melt's arithmetic never meets it.
    static constexpr double kMaxCoordinate = 1.0e6;
    static bool isUsableLocation(double x, double y)
    {
        return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kMaxCoordinate && std::fabs(y) <= kMaxCoordinate;
    }
};

using TouchSet = std::vector<Touch>;

// The event a touch set arrives with: its time and every finger currently down.
struct TouchEvent {
    double timestamp = 0.0;
    TouchSet allTouches;
};
