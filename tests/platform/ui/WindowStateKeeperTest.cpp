// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/WindowStateKeeper.h"

#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks that a window's size and state pass through a settings file from one keeper to another,
// and that leaving full screen brings back the earlier state. The fixture points the settings at a
// file in a temporary folder, so the tests share one key without seeing each other's values. A
// restart is played by a second window and keeper that have only the stored value in common with
// the first.
const QString kKey = QStringLiteral("test_geometry");

class WindowStateKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        UserDefaults::setFile(folder.filePath(QStringLiteral("settings.ini")));
    }
    // Runs before the fixture's destructor removes the folder, so the path is replaced while its
    // directory still exists.
    void TearDown() override { UserDefaults::setFile(QString()); }

    // Opens the state afresh on each call; a missing key gives an empty array, which the tests
    // read as "not saved yet".
    static QByteArray saved() { return UserDefaults::openState()->value(kKey).toByteArray(); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(WindowStateKeeperTest, SavesTheGeometryAMomentAfterTheLastChange)
{
    QWidget window;
    WindowStateKeeper keeper(&window, kKey);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Several changes in a row are one save, after the last.
    for (int step = 0; step < 4; ++step) {
        window.resize(400 + 20 * step, 300);
        // Four waits of a quarter add up to a full delay since the first resize, but only a
        // quarter since the last. A timer that did not restart on each change would have saved by
        // now.
        QTest::qWait(WindowStateKeeper::kSaveDelayMilliseconds / 4);
    }
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !saved().isEmpty(); }, 3 * WindowStateKeeper::kSaveDelayMilliseconds));

    QWidget again;
    WindowStateKeeper restorer(&again, kKey);
    EXPECT_TRUE(restorer.restore());
    // The last step's width, 400 + 20 * 3 = 460, and not an earlier one.
    EXPECT_EQ(again.size(), QSize(460, 300));
}

TEST_F(WindowStateKeeperTest, AFirstStartHasNothingToRestore)
{
    QWidget window;
    WindowStateKeeper keeper(&window, kKey);
    EXPECT_FALSE(keeper.restore());
}

TEST_F(WindowStateKeeperTest, LeavingFullScreenReturnsToTheStateItWasEnteredFrom)
{
    const Qt::WindowStates starts[] = {Qt::WindowNoState, Qt::WindowMaximized};
    for (const Qt::WindowStates start : starts) {
        QWidget window;
        WindowStateKeeper keeper(&window, kKey);
        QList<bool> changes;
        QObject::connect(&keeper, &WindowStateKeeper::fullScreenChanged, [&changes](bool on) { changes.append(on); });
        window.resize(300, 200);
        window.setWindowState(start);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        keeper.setFullScreen(true);
        EXPECT_TRUE(keeper.isFullScreen());
        keeper.setFullScreen(false);
        EXPECT_FALSE(keeper.isFullScreen());
        EXPECT_EQ(window.windowState(), start);
        // One signal for each switch; showing the window, even maximized, adds none.
        EXPECT_EQ(changes, (QList<bool>{true, false}));
    }
}

// After a restart in full screen, leaving it goes back to the state it was entered from,
// whether it was entered by the window's own key or the window manager's.
TEST_F(WindowStateKeeperTest, FullScreenLeftAfterARestartReturnsToTheStateItWasEnteredFrom)
{
    const Qt::WindowStates starts[] = {Qt::WindowNoState, Qt::WindowMaximized};
    for (const bool byTheWindowManager : {false, true}) {
        for (const Qt::WindowStates start : starts) {
            {
                // The inner scope destroys the first keeper and window before the second pair
                // exists.
                QWidget window;
                WindowStateKeeper keeper(&window, kKey);
                window.setGeometry(100, 120, 300, 200);
                window.setWindowState(start);
                window.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                if (byTheWindowManager) {
                    // This replaces the whole state, so the maximized flag is gone from the window
                    // and the keeper must have remembered it.
                    window.setWindowState(Qt::WindowFullScreen);
                } else {
                    keeper.setFullScreen(true);
                }
                ASSERT_TRUE(keeper.isFullScreen());
                // Saves directly, without waiting for the delay.
                keeper.save();
            }
            QWidget again;
            WindowStateKeeper restorer(&again, kKey);
            ASSERT_TRUE(restorer.restore());
            again.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
            ASSERT_TRUE(restorer.isFullScreen());
            restorer.setFullScreen(false);
            EXPECT_FALSE(restorer.isFullScreen());
            EXPECT_EQ(again.windowState(), start) << "entered from " << int(start) << (byTheWindowManager ? " by the window manager" : "");
        }
    }
}
