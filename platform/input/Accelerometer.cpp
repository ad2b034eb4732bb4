// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/Accelerometer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/input/AccelerometerDelegate.h"

#include <QAccelerometer>
#include <QCoreApplication>
#include <QKeySequence>
#include <QShortcut>

namespace {

// Feeds acceleration samples to one delegate from two sources that meet in feedSample(): a timer
// sampling the keyboard's virtual phone, and a hardware sensor's change signal. setDelegate()
// stops both and starts them afresh for a new delegate. The timer bridges the time until the
// sensor's first reading; after that tick() cancels it unless a shake is under way, and
// handleKey() brings it back for the next shake. The shared instance sits in a QPointer, which
// turns null when the object is destroyed.
QPointer<Accelerometer> &sharedInstance()
{
    static QPointer<Accelerometer> instance;
    return instance;
}

constexpr const char *kKeyboardInstalled = "accelerometerKeyboardInstalled";

} // namespace

// Unregisters a dying delegate, so that mDelegate never points at a destroyed one.
AccelerometerDelegate::~AccelerometerDelegate() { Accelerometer::forget(this); }

Accelerometer::Accelerometer(QObject *parent) : QObject(parent) {}

Accelerometer *Accelerometer::sharedAccelerometer()
{
    QPointer<Accelerometer> &instance = sharedInstance();
    if (!instance) {
        instance = new Accelerometer(QCoreApplication::instance());
    }
    return instance;
}

void Accelerometer::forget(AccelerometerDelegate *delegate)
{
    // Reads the pointer directly, since sharedAccelerometer() would create an instance just to
    // forget something. Another object's registration is left alone.
    if (Accelerometer *accelerometer = sharedInstance().data(); accelerometer && accelerometer->mDelegate == delegate) {
        accelerometer->setDelegate(nullptr);
    }
}

void Accelerometer::setDelegate(AccelerometerDelegate *delegate)
{
    stopSources();
    mDelegate = delegate;
    if (mDelegate) {
        startSources();
    }
}

void Accelerometer::feedSample(const AccelerationSample &sample)
{
    // The observer runs first, and also when no delegate is set.
    if (mObserver) {
        mObserver(sample);
    }
    if (mDelegate) {
        mDelegate->accelerometerDidAccelerate(this, sample);
    }
}

bool Accelerometer::handleKey(int key)
{
    // Nobody listens: a shake now would be felt by nobody, but the phone keeps its tilt.
    if (key == Qt::Key_K && !mDelegate) {
        return true;
    }
    if (!mKeyboard.handleKey(key)) {
        return false;
    }
    // With a real sensor reporting, only a shake goes out through the stream.
    if (mDelegate && !isStreaming() && mKeyboard.isShaking()) {
        startSources();
    }
    return true;
}

void Accelerometer::installKeyboard(QObject *window)
{
    // The mark on the window keeps a second call from adding the same shortcuts again; Qt treats
    // duplicates as ambiguous and would no longer emit activated().
    if (!window || window->property(kKeyboardInstalled).toBool()) {
        return;
    }
    window->setProperty(kKeyboardInstalled, true);
    const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_K};
    for (int key : keys) {
        // The window owns the shortcut, while the connection also ends when this object goes.
        auto *shortcut = new QShortcut(QKeySequence(key), window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] { handleKey(key); });
    }
}

bool Accelerometer::isStreaming() const { return mTimer && mTimer->isValid(); }

QList<QByteArray> Accelerometer::hardwareIdentifiers(const QList<QByteArray> &identifiers)
{
    QList<QByteArray> real;
    for (const QByteArray &identifier : identifiers) {
        if (!identifier.startsWith("dummy.") && !identifier.startsWith("generic.")) {
            real.append(identifier);
        }
    }
    return real;
}

AccelerationSample Accelerometer::fromSensorReading(double x, double y, double z, double timestamp)
{
    // Face up, a reading of +9.80665 on z becomes -1 g.
    return AccelerationSample{-x / kStandardGravity, -y / kStandardGravity, -z / kStandardGravity, timestamp};
}

void Accelerometer::setSourcesEnabled(bool enabled)
{
    mSourcesEnabled = enabled;
    if (!enabled) {
        stopSources();
    } else if (mDelegate) {
        startSources();
    }
}

void Accelerometer::startSources()
{
    if (!mSourcesEnabled) {
        return;
    }
    if (!isStreaming()) {
        // The timer can outlive this object; the guarded pointer lets the callback notice that and
        // cancel the timer.
        QPointer<Accelerometer> self(this);
        RunLoop &loop = mStreamLoop ? *mStreamLoop : RunLoop::main();
        mTimer = loop.scheduleTimer(kUpdateInterval, true, [self](Timer &timer) {
            if (self) {
                self->tick();
            } else {
                timer.invalidate();
            }
        });
    }
    // This method runs again when a shake restarts the stream, so a sensor already running must
    // not be started twice.
    if (!mSensor && !mHardwareLookupDeferred) {
        startHardware();
    }
}

void Accelerometer::deferHardwareLookup() { mHardwareLookupDeferred = true; }

void Accelerometer::allowHardwareLookup()
{
    if (!mHardwareLookupDeferred) {
        return;
    }
    mHardwareLookupDeferred = false;
    // If the sources are not running, clearing the flag is enough: the next startSources() does
    // the lookup.
    if (mSourcesEnabled && mDelegate && !mSensor) {
        startHardware();
    }
}

void Accelerometer::stopSources()
{
    if (mTimer) {
        mTimer->invalidate();
        mTimer.reset();
    }
    if (mSensor) {
        mSensor->stop();
        // Deletion is deferred because a delegate may get here from within the sensor's own
        // readingChanged signal.
        mSensor->deleteLater();
        mSensor.clear();
    }
    // The next sensor has to report anew before it silences the keyboard, and gets its own clock
    // offset.
    mHardwareReporting = false;
    mHaveSensorOffset = false;
}

void Accelerometer::startHardware()
{
    ++mHardwareLookups;
    const QList<QByteArray> identifiers =
        hardwareIdentifiers(QSensor::sensorsForType(QAccelerometer::sensorType));
    for (const QByteArray &identifier : identifiers) {
        auto *sensor = new QAccelerometer(this);
        sensor->setIdentifier(identifier);
        sensor->setAccelerationMode(QAccelerometer::Combined);
        // The first sensor that connects and starts is kept. If none does, mSensor stays null and
        // the keyboard stream simply goes on.
        if (sensor->connectToBackend() && sensor->start()) {
            connect(sensor, &QSensor::readingChanged, this, &Accelerometer::hardwareReadingChanged);
            mSensor = sensor;
            return;
        }
        delete sensor;
    }
}

void Accelerometer::hardwareReadingChanged()
{
    const QAccelerometerReading *reading = mSensor ? mSensor->reading() : nullptr;
    if (!reading) {
        return;
    }
    // Sensor time runs from its own origin; carry its spacing over onto the media clock.
    const double sensorSeconds = static_cast<double>(reading->timestamp()) * 1e-6;
    if (!mHaveSensorOffset) {
        // If the first reading says 5.00 s at media time 100.00, the offset is 95, and a reading
        // at 5.02 s is delivered as 100.02.
        mSensorOffset = RunLoop::main().mediaTime() - sensorSeconds;
        mHaveSensorOffset = true;
    }
    mHardwareReporting = true;
    feedSample(fromSensorReading(reading->x(), reading->y(), reading->z(), sensorSeconds + mSensorOffset));
}

void Accelerometer::tick()
{
    // Once a real sensor reports, the stream only carries a shake from the keyboard.
    if (mHardwareReporting && !mKeyboard.isShaking()) {
        if (mTimer) {
            mTimer->invalidate();
            mTimer.reset();
        }
        return;
    }
    // Uses the same media clock that sensor readings are shifted onto, so timestamps stay
    // comparable when the source changes.
    feedSample(mKeyboard.nextSample(RunLoop::main().mediaTime()));
}
