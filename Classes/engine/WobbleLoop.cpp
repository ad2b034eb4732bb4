// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/WobbleLoop.h"

#include "Classes/engine/Float32.h"

#include <algorithm>
#include <cmath>

double WobbleLoop::periodFor(float speed)
{
    return 2.0 * kTickSeconds / (kStepPerTick * static_cast<double>(speed));
}

WobbleLoop::WobbleLoop(double seconds, int framesPerSecond) : mFramesPerSecond(std::max(1, framesPerSecond))
{
    const double halves = std::isfinite(seconds) ? std::round(seconds * mFramesPerSecond / 2.0) : 1.0;
    mFrames = 2 * static_cast<int>(std::clamp(halves, 1.0, 100000.0));
}

float WobbleLoop::valueAt(int frame) const
{
    const int k = ((frame % mFrames) + mFrames) % mFrames;
    // The way back takes the way down's values, so that the loop is symmetric to the bit.
    const int down = std::min(k, mFrames - k);
    return f32(1.0 - 2.0 * static_cast<double>(down) / static_cast<double>(mFrames));
}
