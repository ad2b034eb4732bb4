// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/input/AccelerationSample.h"

#include <deque>
#include <vector>

// A phone held in the hand, moved from the keyboard. Left/Right tilt it sideways (x), Up/Down
// forwards and back (y), Space lays it flat, K shakes it. It reads like the phone: in g, gravity
// included, x to the right, y to the top, z out of the screen, so flat and face up is (0, 0, -1)
// and tilting the right edge down makes x positive.
class AccelerometerKeyboard {
public:
    static constexpr double kTiltStep = 5.0; // degrees per key press
    static constexpr double kMaxTilt = 90.0;
    static constexpr double kShakeAmplitude = 1.5; // g
    static constexpr int kSamplesPerSwing = 4;     // one swing right and back, at 60 Hz
    static constexpr int kSwings = 3;

    // Handles Qt::Key_Left, Key_Right, Key_Up, Key_Down, Key_Space and Key_K; false for others.
    bool handleKey(int key);

    void tiltBy(double sideways, double forwards);
    void layFlat();
    double sidewaysTilt() const { return mSideways; }
    double forwardsTilt() const { return mForwards; }

    // What the resting phone reads.
    AccelerationSample gravity(double timestamp) const;

    // Queues a shake: kSwings swings of ±kShakeAmplitude along x, then the hand coming to rest;
    // one value per sample.
    void shake();
    bool isShaking() const { return !mPendingShake.empty(); }
    // The next reading: gravity plus the next queued part of a shake, if any.
    AccelerationSample nextSample(double timestamp);

    // The shake's x offsets in g, one per sample.
    static std::vector<double> shakeOffsets();

private:
    double mSideways = 0.0; // degrees, right edge down is positive
    double mForwards = 0.0; // degrees, top edge down is positive
    std::deque<double> mPendingShake;
};
