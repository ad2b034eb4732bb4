// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QTimer;

// Watches the kernel's memory-pressure figures (/proc/pressure/memory, PSI) and reports a
// memory warning when tasks have recently stalled on memory for more than a threshold share of
// the time. Reports at most once per calm-down period.
class MemoryPressureMonitor : public QObject {
    Q_OBJECT
public:
    explicit MemoryPressureMonitor(QObject *parent = nullptr, QString source = QStringLiteral("/proc/pressure/memory"));

    // Percentage of the last ten seconds in which some task stalled on memory.
    static constexpr double kThresholdPercent = 10.0;

    void start(int intervalMs = 2000);
    bool isSupported() const;
    // Reads the figures once; emits memoryWarning when they are over the threshold.
    void check();
    // The "some avg10" figure of a PSI file's text; negative when absent.
    static double someAverage10(const QByteArray &text);

signals:
    void memoryWarning();

private:
    QString mSource;
    QTimer *mTimer;
    bool mWarned = false;
};
