// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/MemoryPressureMonitor.h"

#include <QFile>
#include <QTimer>

// A repeating timer calls check(), which reads the pressure file afresh and passes its text to
// someAverage10(). mWarned remembers that a warning went out, so one spell of pressure gives one
// signal, however many readings it lasts.
MemoryPressureMonitor::MemoryPressureMonitor(QObject *parent, QString source)
    : QObject(parent), mSource(std::move(source)), mTimer(new QTimer(this))
{
    connect(mTimer, &QTimer::timeout, this, &MemoryPressureMonitor::check);
}

void MemoryPressureMonitor::start(int intervalMs)
{
    // Without the pressure file the timer is not started, and no periodic checks run.
    if (isSupported()) {
        mTimer->start(intervalMs);
    }
}

bool MemoryPressureMonitor::isSupported() const { return QFile::exists(mSource); }

double MemoryPressureMonitor::someAverage10(const QByteArray &text)
{
    // "some avg10=0.00 avg60=0.00 avg300=0.00 total=0"
    for (const QByteArray &line : text.split('\n')) {
        // Other lines may carry an avg10 field of their own, so the line's first word has to
        // match.
        if (!line.startsWith("some ")) {
            continue;
        }
        for (const QByteArray &field : line.split(' ')) {
            if (field.startsWith("avg10=")) {
                bool ok = false;
                const double value = field.mid(6).toDouble(&ok);
                return ok ? value : -1.0;
            }
        }
    }
    return -1.0;
}

void MemoryPressureMonitor::check()
{
    QFile file(mSource);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const double pressure = someAverage10(file.read(4096));
    // With the threshold at 10, readings of 12, 7, 12, 4, 11 warn at the first and the last: 7 is
    // not below 5, so it does not re-arm the warning. A negative reading, meaning no figure,
    // changes nothing.
    if (pressure > kThresholdPercent) {
        if (!mWarned) {
            mWarned = true;
            emit memoryWarning();
        }
    } else if (pressure >= 0.0 && pressure < kThresholdPercent / 2) {
        mWarned = false; // calm again: the next spell of pressure warns anew
    }
}
