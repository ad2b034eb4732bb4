// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Vibration.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(VibrationTest, ShakesTheWindowAndComesBackHome)
{
    QWidget window;
    window.resize(200, 200);
    window.move(100, 100);
    // The shake is asked for through a child, while the position is read from its window.
    // isShaking() must answer for either of them.
    auto *child = new QWidget(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Read after the window is exposed, since the platform may not place it exactly where it was
    // asked to.
    const QPoint home = window.pos();

    const int before = Vibration::count();
    Vibration::vibrate(child);
    EXPECT_EQ(Vibration::count(), before + 1);
    EXPECT_TRUE(Vibration::isShaking(child));

    bool moved = false;
    // The condition is polled while the event loop runs, so each poll also samples whether the
    // window has left its place.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        moved = moved || window.pos() != home;
        return !Vibration::isShaking(&window);
    }, 3000));
    EXPECT_TRUE(moved);
    EXPECT_EQ(window.pos(), home);
}

TEST(VibrationTest, ASecondCallDuringTheShakeKeepsTheWindowsPlace)
{
    QWidget window;
    window.resize(200, 200);
    window.move(50, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint home = window.pos();
    const int before = Vibration::count();
    Vibration::vibrate(&window);
    // Lands the second call in mid-shake, when the window may be displaced. Taking that position
    // as home would leave the window there for good.
    QTest::qWait(60);
    Vibration::vibrate(&window); // the bell rings again, the window shakes on
    EXPECT_EQ(Vibration::count(), before + 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Vibration::isShaking(&window); }, 3000));
    EXPECT_EQ(window.pos(), home);
}

TEST(VibrationTest, WithoutAWindowOnlyTheBellRings)
{
    const int before = Vibration::count();
    Vibration::vibrate(nullptr);
    EXPECT_EQ(Vibration::count(), before + 1);
}
