// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One accelerometer reading: accelerations in g along the device's axes, gravity included,
// and the time it was taken, in seconds.
struct AccelerationSample {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};
