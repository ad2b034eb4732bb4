// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Vibration.h"

#include <QMainWindow>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks that a vibration moves a window's content and not the window, and that the content ends
// where the layout wants it. Each windowed test shows a ShakenWindow, waits until it is exposed,
// starts the shake and runs the event loop until isShaking turns false. The bell count is shared
// by the whole process, so tests compare it with a value read beforehand.
struct ShakenWindow {
    QMainWindow window;
    // The window owns the content from setCentralWidget on, and the content owns the child, so
    // nothing is deleted here.
    QWidget *content = new QWidget;
    QWidget *child = new QWidget(content);

    explicit ShakenWindow(QPoint at)
    {
        window.setCentralWidget(content);
        window.resize(200, 200);
        window.move(at);
        window.show();
    }
};

} // namespace

TEST(VibrationTest, ShakesTheContentInsideAWindowThatKeepsItsPlace)
{
    ShakenWindow shaken(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shaken.window));
    // Read only once the window is exposed, as the window manager may not place it exactly where
    // asked.
    const QPoint place = shaken.window.pos();
    const QPoint home = shaken.content->pos();

    const int before = Vibration::count();
    Vibration::vibrate(shaken.child);
    EXPECT_EQ(Vibration::count(), before + 1);
    EXPECT_TRUE(Vibration::isShaking(shaken.child));

    bool moved = false;
    bool windowMoved = false;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Latched at each poll, because the content is back home by the time the wait ends.
        moved = moved || shaken.content->pos() != home;
        windowMoved = windowMoved || shaken.window.pos() != place;
        return !Vibration::isShaking(&shaken.window);
    }, 3000));
    EXPECT_TRUE(moved);
    EXPECT_FALSE(windowMoved);
    EXPECT_EQ(shaken.content->pos(), home);
}

TEST(VibrationTest, ASecondCallDuringTheShakeKeepsTheContentsPlace)
{
    ShakenWindow shaken(QPoint(50, 60));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shaken.window));
    const QPoint home = shaken.content->pos();
    const int before = Vibration::count();
    Vibration::vibrate(&shaken.window);
    // Long enough for the content to be off its place, which the second call must not take for
    // home.
    QTest::qWait(60);
    Vibration::vibrate(&shaken.window); // the bell rings again, the content shakes on
    EXPECT_EQ(Vibration::count(), before + 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Vibration::isShaking(&shaken.window); }, 3000));
    EXPECT_EQ(shaken.content->pos(), home);
}

TEST(VibrationTest, AResizeDuringTheShakeLeavesTheContentWhereTheLayoutPutsIt)
{
    ShakenWindow shaken(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shaken.window));
    Vibration::vibrate(&shaken.window);
    QTest::qWait(50);
    shaken.window.resize(300, 260);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Vibration::isShaking(&shaken.window); }, 3000));
    // With no docks or bars the central widget fills the window: 300 wide, from x 0.
    EXPECT_EQ(shaken.content->width(), 300);
    EXPECT_EQ(shaken.content->x(), 0);
}

TEST(VibrationTest, WithoutAWindowOnlyTheBellRings)
{
    const int before = Vibration::count();
    Vibration::vibrate(nullptr);
    EXPECT_EQ(Vibration::count(), before + 1);
}
