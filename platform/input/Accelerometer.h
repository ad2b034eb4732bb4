// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/input/AccelerationSample.h"
#include "platform/input/AccelerometerKeyboard.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AccelerometerDelegate;
class QAccelerometer;
class RunLoop;
class Timer;

// The shared accelerometer. While it has a delegate it delivers samples (in g, gravity included,
// timestamped in media seconds) from the first source that works: a real sensor through Qt
// Sensors once it reports (Qt's dummy backend, which only repeats constant gravity, is not one),
// otherwise the keyboard's virtual phone, sampled at 60 Hz on the main run loop. A shake from
// the keyboard always goes out through that same 60 Hz stream.
class Accelerometer : public QObject {
    Q_OBJECT
public:
    static constexpr double kUpdateInterval = 1.0 / 60.0;
    static constexpr double kStandardGravity = 9.80665; // m/s² per g

    static Accelerometer *sharedAccelerometer();

    AccelerometerDelegate *delegate() const { return mDelegate; }
    // Starts the sources for a delegate; none stops them.
    void setDelegate(AccelerometerDelegate *delegate);
    double updateInterval() const { return kUpdateInterval; }

    // Hands a sample to the delegate as a source would (scripts, tests, the sources themselves).
    void feedSample(const AccelerationSample &sample);

    // Told of every sample handed to the delegate (a recorder writes them down).
    void setSampleObserver(std::function<void(const AccelerationSample &)> observer) { mObserver = std::move(observer); }
    // The loop whose timer paces the keyboard's stream (default: the main run loop).
    void setStreamLoop(std::shared_ptr<RunLoop> loop) { mStreamLoop = std::move(loop); }
    // Off: no source runs, and only fed samples arrive (a played script brings its own).
    void setSourcesEnabled(bool enabled);
    // Looking for a sensor loads Qt's sensor plugins and may reach the system bus: a window
    // that is about to show its first frame has it wait. Until the lookup is allowed only the
    // keyboard streams; allowing it looks at once if the sources run.
    void deferHardwareLookup();
    void allowHardwareLookup();
    // How many times sensors were looked for.
    int hardwareLookups() const { return mHardwareLookups; }

    // The keyboard's phone and its keys (see AccelerometerKeyboard); true for a key it used.
    AccelerometerKeyboard &keyboard() { return mKeyboard; }
    bool handleKey(int key);
    void shake() { handleKey(Qt::Key_K); }
    // Binds the keys as shortcuts of a window.
    void installKeyboard(QObject *window);

    // Whether a real sensor has reported since the sources started.
    bool isHardwareReporting() const { return mHardwareReporting; }
    // Whether the 60 Hz stream is scheduled.
    bool isStreaming() const;

    // The accelerometers worth trying: all but Qt's stand-ins ("dummy.*", "generic.*").
    static QList<QByteArray> hardwareIdentifiers(const QList<QByteArray> &identifiers);
    // A Qt Sensors reading (m/s², the reaction to gravity: face up reads +9.8 on z) as the phone
    // reports it (g, gravity itself: face up reads -1 on z).
    static AccelerationSample fromSensorReading(double x, double y, double z, double timestamp);

private:
    explicit Accelerometer(QObject *parent);
    friend class AccelerometerDelegate;
    static void forget(AccelerometerDelegate *delegate);

    void startSources();
    void stopSources();
    void startHardware();
    void hardwareReadingChanged();
    void tick();

    AccelerometerDelegate *mDelegate = nullptr;
    std::function<void(const AccelerationSample &)> mObserver;
    std::shared_ptr<RunLoop> mStreamLoop;
    bool mSourcesEnabled = true;
    bool mHardwareLookupDeferred = false;
    int mHardwareLookups = 0;
    AccelerometerKeyboard mKeyboard;
    std::shared_ptr<Timer> mTimer;
    QPointer<QAccelerometer> mSensor;
    bool mHardwareReporting = false;
    bool mHaveSensorOffset = false;
    double mSensorOffset = 0.0;
};
