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
    // Uses a real orientation sensor when one reports; false when there is none.
    bool startSensor();

    static int turnedLeft(int orientation);
    static int turnedRight(int orientation);

signals:
    void orientationChanged(int orientation);

private:
    int mOrientation = 1;
    QOrientationSensor *mSensor = nullptr;
};
