// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/input/AccelerationSample.h"

class Accelerometer;

// Receives every sample of the shared accelerometer once it is the accelerometer's delegate.
// A delegate that goes away stops being the delegate.
class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate();
    virtual void accelerometerDidAccelerate(Accelerometer *accelerometer, const AccelerationSample &sample) = 0;
};
