// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QOrientationSensor;

// Which way up the (virtual) phone is held: the user turns it from the menu or keyboard, or a
// real orientation sensor reports it. Values follow the phone's numbering: 1 portrait,
// 2 upside down, 3 landscape with the home button on the right (turned left), 4 landscape with
// the home button on the left (turned right).
class DeviceOrientation : public QObject {
    Q_OBJECT
public:
    explicit DeviceOrientation(QObject *parent = nullptr);

    int orientation() const { return mOrientation; }
    void setOrientation(int orientation);
    // A quarter turn of the phone, counter-clockwise (left) or clockwise (right).
    void turnLeft();
    void turnRight();
    // Uses a real orientation sensor when one reports; false when there is none, or when
    // sensors are off.
    bool startSensor();
    // Off: no sensor turns the phone, and one in use stops; only turns from the menu, the
    // keyboard or a played script do.
    void setSensorEnabled(bool enabled);
    // How many times a sensor was looked for.
    int sensorLookups() const { return mSensorLookups; }

    static int turnedLeft(int orientation);
    static int turnedRight(int orientation);

signals:
    void orientationChanged(int orientation);

private:
    int mOrientation = 1;
    QOrientationSensor *mSensor = nullptr;
    bool mSensorEnabled = true;
    int mSensorLookups = 0;
};
