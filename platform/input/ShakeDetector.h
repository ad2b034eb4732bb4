// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/input/AccelerationSample.h"

// Counts shakes in a stream of accelerometer samples: a swing above the threshold followed by
// one below its negative is one shake, along the axis that the first swing of a sequence
// chose; more than 0.2 s of quiet between half-swings starts the count over. Time is measured
// by the samples' timestamps, so the sampling rate does not matter.
class ShakeDetector {
public:
    // Examines one sample; true when it completes the third shake of a sequence (the count
    // then starts over).
    bool addSample(const AccelerationSample &sample);

    void setSensitivity(float sensitivity) { shakeSensitivity = sensitivity; }
    float sensitivity() const { return shakeSensitivity; }
    // Shakes completed in the current sequence, 0 to 2.
    int shakes() const { return numShakes; }
    // The axis the sequence follows: 0 = x, 1 = y, 2 = z.
    int axis() const { return shakeDirection; }

    static constexpr double kQuietTimeLimit = 0.2;

private:
    float shakeSensitivity = 0.4f;
    int shakeDirection = 0;
    bool downShake = false;
    int numShakes = 0;
    double noShakeTime = 0.0;
    double lastShakeTime = 0.0;
};
