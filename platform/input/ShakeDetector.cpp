// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/ShakeDetector.h"

#include <cmath>

// Finds three shakes in a row by following one axis. A sample above the threshold arms downShake,
// and a later one below the negative threshold completes a shake and disarms it. Time spent under
// the threshold adds up in noShakeTime, which each half-swing clears. Samples must come in time
// order, as that time is the difference between neighbouring timestamps.
bool ShakeDetector::addSample(const AccelerationSample &sample)
{
    float a = 0.0f;
    // Until a first shake is complete, each sample chooses the strongest axis anew; after that the
    // axis is fixed.
    if (numShakes == 0) {
        // The magnitudes compare in double, the candidate widened from its 32-bit value; on a
        // tie the earlier axis stays.
        a = static_cast<float>(sample.y);
        shakeDirection = 1;
        if (std::fabs(sample.x) > std::fabs(static_cast<double>(a))) {
            a = static_cast<float>(sample.x);
            shakeDirection = 0;
        }
        if (std::fabs(sample.z) > std::fabs(static_cast<double>(a))) {
            a = static_cast<float>(sample.z);
            shakeDirection = 2;
        }
    } else {
        switch (shakeDirection) {
        case 0:
            a = static_cast<float>(sample.x);
            break;
        case 1:
            a = static_cast<float>(sample.y);
            break;
        case 2:
            a = static_cast<float>(sample.z);
            break;
        default:
            a = 0.0f;
            break;
        }
    }

    bool third = false;
    if (std::fabs(a) < shakeSensitivity) {
        noShakeTime += sample.timestamp - lastShakeTime;
        // At 60 Hz, the thirteenth quiet sample in a row passes 0.2 s.
        if (noShakeTime > kQuietTimeLimit) {
            numShakes = 0;
            downShake = false;
        }
    }
    if (a > shakeSensitivity && !downShake) {
        downShake = true;
        noShakeTime = 0.0;
    }
    if (a < -shakeSensitivity && downShake) {
        downShake = false;
        ++numShakes;
        noShakeTime = 0.0;
        if (numShakes > 2) {
            numShakes = 0;
            third = true;
        }
    }
    lastShakeTime = sample.timestamp;
    return third;
}
