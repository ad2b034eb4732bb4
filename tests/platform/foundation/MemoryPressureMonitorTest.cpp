// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/MemoryPressureMonitor.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Checks how MemoryPressureMonitor reads text in the format of Linux's pressure stall information
// and when it warns. The warning test replaces the content of a temporary file with this helper
// and then calls check() itself, so each reading happens at a known point. Truncating leaves no
// tail of an earlier, longer text, and the file is closed on return, before the monitor reads it.
void writePressure(const QString &path, const char *text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}
} // namespace

TEST(MemoryPressureMonitorTest, ReadsTheTenSecondShareOfStalls)
{
    EXPECT_DOUBLE_EQ(MemoryPressureMonitor::someAverage10("some avg10=12.50 avg60=3.00 avg300=1.00 total=99\n"
                                                          "full avg10=2.00 avg60=0.00 avg300=0.00 total=1\n"),
                     12.5);
    // A negative result means no usable figure: only a "full" line, a value that is no number, or
    // no text.
    EXPECT_LT(MemoryPressureMonitor::someAverage10("full avg10=2.00\n"), 0.0);
    EXPECT_LT(MemoryPressureMonitor::someAverage10("some avg10=x\n"), 0.0);
    EXPECT_LT(MemoryPressureMonitor::someAverage10(""), 0.0);
}

TEST(MemoryPressureMonitorTest, WarnsOncePerSpellOfPressure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("memory");
    writePressure(path, "some avg10=0.00 avg60=0.00 avg300=0.00 total=0\n");
    MemoryPressureMonitor monitor(nullptr, path);
    ASSERT_TRUE(monitor.isSupported());
    QSignalSpy warnings(&monitor, &MemoryPressureMonitor::memoryWarning);

    monitor.check();
    EXPECT_EQ(warnings.count(), 0);
    writePressure(path, "some avg10=25.00 avg60=5.00 avg300=1.00 total=500\n");
    monitor.check();
    // The same high figure read again belongs to the same spell and adds no warning.
    monitor.check();
    EXPECT_EQ(warnings.count(), 1) << "one warning for one spell";
    // The fall to 1.00 ends the spell, which lets the later 30.00 warn a second time.
    writePressure(path, "some avg10=1.00 avg60=5.00 avg300=1.00 total=500\n");
    monitor.check();
    writePressure(path, "some avg10=30.00 avg60=5.00 avg300=1.00 total=900\n");
    monitor.check();
    EXPECT_EQ(warnings.count(), 2) << "calm, then pressure again";
}

TEST(MemoryPressureMonitorTest, AMachineWithoutPressureFiguresIsNotWatched)
{
    MemoryPressureMonitor monitor(nullptr, QStringLiteral("/nonexistent/pressure/memory"));
    EXPECT_FALSE(monitor.isSupported());
    monitor.check(); // nothing to read, nothing happens
}
