// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/AccelerometerKeyboard.h"

#include <Qt>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
} // namespace

bool AccelerometerKeyboard::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        tiltBy(-kTiltStep, 0.0);
        return true;
    case Qt::Key_Right:
        tiltBy(kTiltStep, 0.0);
        return true;
    case Qt::Key_Up:
        tiltBy(0.0, kTiltStep);
        return true;
    case Qt::Key_Down:
        tiltBy(0.0, -kTiltStep);
        return true;
    case Qt::Key_Space:
        layFlat();
        return true;
    case Qt::Key_K:
        shake();
        return true;
    default:
        return false;
    }
}

void AccelerometerKeyboard::tiltBy(double sideways, double forwards)
{
    mSideways = std::clamp(mSideways + sideways, -kMaxTilt, kMaxTilt);
    mForwards = std::clamp(mForwards + forwards, -kMaxTilt, kMaxTilt);
}

void AccelerometerKeyboard::layFlat()
{
    mSideways = 0.0;
    mForwards = 0.0;
}

AccelerationSample AccelerometerKeyboard::gravity(double timestamp) const
{
    // Roll sideways first, then pitch forwards: the reading stays a unit vector.
    const double roll = radians(mSideways);
    const double pitch = radians(mForwards);
    AccelerationSample sample;
    sample.x = std::sin(roll);
    sample.y = std::cos(roll) * std::sin(pitch);
    sample.z = -std::cos(roll) * std::cos(pitch);
    sample.timestamp = timestamp;
    return sample;
}

std::vector<double> AccelerometerKeyboard::shakeOffsets()
{
    // A brisk 15 Hz swing, sampled at 60 Hz, shows as two samples at each peak. Every sample of
    // a swing outweighs gravity on the other axes at any tilt, so the swings are read along x.
    std::vector<double> offsets;
    for (int swing = 0; swing < kSwings; ++swing) {
        for (int k = 0; k < kSamplesPerSwing; ++k) {
            offsets.push_back(k < kSamplesPerSwing / 2 ? kShakeAmplitude : -kShakeAmplitude);
        }
    }
    // The hand comes to rest.
    for (double settle : {0.3, -0.15, 0.05}) {
        offsets.push_back(settle);
    }
    return offsets;
}

void AccelerometerKeyboard::shake()
{
    const std::vector<double> offsets = shakeOffsets();
    mPendingShake.insert(mPendingShake.end(), offsets.begin(), offsets.end());
}

AccelerationSample AccelerometerKeyboard::nextSample(double timestamp)
{
    AccelerationSample sample = gravity(timestamp);
    if (!mPendingShake.empty()) {
        sample.x += mPendingShake.front();
        mPendingShake.pop_front();
    }
    return sample;
}
