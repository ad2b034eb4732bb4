// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The wobble as a loop of evenly spaced frames. On screen the wobble moves the blend value by
// kStepPerTick × speed every kTickSeconds, from 1 (melted) down to 0 (rest) and back up; one
// period is that trip. The loop samples one period at a frame rate: frame 0 is the melted
// picture, the middle frame the rest shape, and the last frame leads back into the first.
class WobbleLoop {
public:
    static constexpr double kTickSeconds = 0.04;
    static constexpr double kStepPerTick = 0.13;

    // Seconds from melted to rest and back at the wobble speed (speed > 0).
    static double periodFor(float speed);

    // A loop lasting `seconds` (stretched or compressed evenly) at `framesPerSecond`. The frame
    // count is even, so that a frame falls on the rest shape, and at least 2.
    WobbleLoop(double seconds, int framesPerSecond);

    int frameCount() const { return mFrames; }
    int framesPerSecond() const { return mFramesPerSecond; }
    double seconds() const { return static_cast<double>(mFrames) / mFramesPerSecond; }
    int restFrame() const { return mFrames / 2; }
    // The blend value of frame k (taken modulo the loop): 1 at frame 0, 0 at the rest frame,
    // falling and rising evenly as on screen.
    float valueAt(int frame) const;

private:
    int mFrames = 2;
    int mFramesPerSecond = 25;
};
