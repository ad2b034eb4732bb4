// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/DeviceOrientation.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(DeviceOrientationTest, QuarterTurnsGoRoundBothWays)
{
    // 1 portrait, 3 home button right (turned left), 2 upside down, 4 home button left.
    const int left[] = {0, 3, 4, 2, 1};
    const int right[] = {0, 4, 3, 1, 2};
    for (int o = 1; o <= 4; ++o) {
        EXPECT_EQ(DeviceOrientation::turnedLeft(o), left[o]) << o;
        EXPECT_EQ(DeviceOrientation::turnedRight(o), right[o]) << o;
        EXPECT_EQ(DeviceOrientation::turnedRight(DeviceOrientation::turnedLeft(o)), o);
    }
}

TEST(DeviceOrientationTest, ReportsEachChangeOnce)
{
    DeviceOrientation device;
    QSignalSpy changes(&device, &DeviceOrientation::orientationChanged);
    device.turnLeft();
    device.setOrientation(3); // no change
    device.setOrientation(9); // no such orientation
    device.turnRight();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].toInt(), 3);
    EXPECT_EQ(changes[1][0].toInt(), 1);
    EXPECT_FALSE(device.startSensor()) << "this machine has no orientation sensor";
}

// With sensors off (a played script turns the phone itself) none is looked for; on again, one is.
TEST(DeviceOrientationTest, NoSensorIsLookedForWhileSensorsAreOff)
{
    DeviceOrientation orientation;
    orientation.setSensorEnabled(false);
    EXPECT_FALSE(orientation.startSensor());
    EXPECT_EQ(orientation.sensorLookups(), 0);
    orientation.turnLeft();
    EXPECT_EQ(orientation.orientation(), 3) << "turns still arrive";
    orientation.setSensorEnabled(true);
    orientation.startSensor();
    EXPECT_EQ(orientation.sensorLookups(), 1);
}
