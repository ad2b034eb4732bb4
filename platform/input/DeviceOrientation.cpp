// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/DeviceOrientation.h"

#include <QOrientationSensor>
#include <QSensor>

// Keeps one orientation value and announces its changes. Quarter turns and sensor readings all go
// through setOrientation(), which drops repeats and values outside 1 to 4, so listeners hear only
// of real changes. startSensor() creates the sensor on demand and setSensorEnabled(false) discards
// it; mSensor is null while there is none.
DeviceOrientation::DeviceOrientation(QObject *parent) : QObject(parent) {}

void DeviceOrientation::setOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4 || orientation == mOrientation) {
        return;
    }
    // Stored before the signal, so a slot that calls orientation() already gets the new value.
    mOrientation = orientation;
    emit orientationChanged(orientation);
}

int DeviceOrientation::turnedLeft(int orientation)
{
    // Left turns run 1, 3, 2, 4 and back to 1; turnedRight() walks the same ring backwards. The
    // default serves 4 and also turns an out-of-range value into 1.
    switch (orientation) {
    case 1: return 3;
    case 3: return 2;
    case 2: return 4;
    default: return 1;
    }
}

int DeviceOrientation::turnedRight(int orientation)
{
    switch (orientation) {
    case 1: return 4;
    case 4: return 2;
    case 2: return 3;
    default: return 1;
    }
}

void DeviceOrientation::turnLeft() { setOrientation(turnedLeft(mOrientation)); }

void DeviceOrientation::turnRight() { setOrientation(turnedRight(mOrientation)); }

void DeviceOrientation::setSensorEnabled(bool enabled)
{
    mSensorEnabled = enabled;
    if (!enabled && mSensor) {
        mSensor->stop();
        // Deletion is deferred because this can run in a slot reached from the sensor's own
        // readingChanged signal.
        mSensor->deleteLater();
        mSensor = nullptr;
    }
}

bool DeviceOrientation::startSensor()
{
    if (!mSensorEnabled) {
        return false;
    }
    if (mSensor) {
        return true; // started already
    }
    ++mSensorLookups;
    const QList<QByteArray> ids = QSensor::sensorsForType(QOrientationSensor::sensorType);
    QByteArray real;
    for (const QByteArray &id : ids) {
        if (!id.contains("dummy") && !id.contains("generic")) {
            real = id;
            break;
        }
    }
    if (real.isEmpty()) {
        return false;
    }
    mSensor = new QOrientationSensor(this);
    mSensor->setIdentifier(real);
    connect(mSensor, &QSensor::readingChanged, this, [this] {
        switch (mSensor->reading()->orientation()) {
        case QOrientationReading::TopUp: setOrientation(1); break;
        case QOrientationReading::TopDown: setOrientation(2); break;
        case QOrientationReading::LeftUp: setOrientation(4); break; // turned clockwise
        case QOrientationReading::RightUp: setOrientation(3); break;
        // Face up, face down and undefined readings say nothing about the upright edge, so the
        // last orientation stays.
        default: break;
        }
    });
    return mSensor->start();
}
