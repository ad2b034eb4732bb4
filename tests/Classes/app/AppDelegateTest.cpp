// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/view/EAGLView.h"
#include "Classes/engine/Goopix.h"
#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "TemporaryDocuments.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/QtRunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/input/DeviceOrientation.h"
#include "ui_GoopixViewController.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test launches a real app delegate with one of three window sizings, then turns the device,
// resizes the window, terminates or opens a picture, and checks the controller, its render view
// and the files left behind. `SetUp` installs a manual run loop and a settings file in the
// temporary folder, and `launch` comes after any setting a test wants read at start-up. `launch`
// may run twice in one test; both delegates then share the same folder and settings file, which is
// how remembered state is checked.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::setMain(std::make_shared<ManualRunLoop>(500.0));
        UserDefaults::setFile(documents.path() + QStringLiteral("/settings.ini"));
    }
    void TearDown() override
    {
        // The delegate goes first, while the run loop and settings file it was launched with are
        // still installed; only then are both put back for the next test.
        delegate.reset();
        UserDefaults::setFile(QString());
        RunLoop::setMain(std::make_shared<QtRunLoop>());
    }
    void launch(GoopixAppDelegate::WindowSizing sizing = GoopixAppDelegate::WindowSizing::Phone, QSize fixed = {})
    {
        // On a second launch the new delegate is constructed before the assignment destroys the
        // previous one.
        delegate = std::make_unique<GoopixAppDelegate>();
        delegate->setWindowSizing(sizing, fixed);
        delegate->applicationDidFinishLaunching(qApp);
        // A failed assertion here leaves only `launch`, not the calling test, which would carry
        // on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->window()));
    }
    GoopixViewController *controller() const { return delegate->viewController(); }

    TemporaryDocuments documents;
    std::unique_ptr<GoopixAppDelegate> delegate;
};

} // namespace

TEST_F(AppDelegateTest, LaunchShowsThePhoneScreenAndReadsTheSensitivity)
{
    // The value has to be in the file before the launch that reads it. 0.75 is exact in binary, so
    // the comparison as a float needs no tolerance.
    UserDefaults::open()->setValue(QStringLiteral("shake_sensitivity"), 0.75);
    launch();
    EXPECT_EQ(controller()->size(), QSize(320, 460));
    EXPECT_EQ(controller()->sensitivity(), 0.75f);
    EXPECT_TRUE(controller()->melter());
    EXPECT_FALSE(delegate->window()->menuBar()->actions().isEmpty());
}

TEST_F(AppDelegateTest, TurningFollowsTheRotationLock)
{
    launch();
    delegate->deviceOrientation()->turnLeft();
    EXPECT_EQ(controller()->size(), QSize(320, 460)) << "locked at start";
    EXPECT_EQ(controller()->interfaceOrientation(), InterfaceOrientation::Portrait);

    delegate->deviceOrientation()->turnRight(); // back to portrait
    // The click releases the lock, so the same left turn that was ignored above now takes effect.
    controller()->ui().rotationProtectorButton->click();
    delegate->deviceOrientation()->turnLeft();
    EXPECT_EQ(controller()->size(), QSize(460, 320));
    EXPECT_EQ(controller()->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_TRUE(controller()->renderView()->rotated());
    EXPECT_EQ(controller()->renderView()->width(), 460);

    // Round to landscape the other way: the screen keeps its shape and its projection.
    delegate->deviceOrientation()->turnLeft();  // upside down: refused
    delegate->deviceOrientation()->turnLeft();  // home button on the left
    EXPECT_EQ(controller()->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(controller()->renderView()->rotated());

    // The fourth left turn since the lock was released completes the circle, so the screen is back
    // at 320 by 460.
    delegate->deviceOrientation()->turnLeft();
    EXPECT_EQ(controller()->size(), QSize(320, 460));
    EXPECT_FALSE(controller()->renderView()->rotated());
    EXPECT_EQ(controller()->renderView()->renderFrame(), (Rect{0, 0, 320, 460}));
}

TEST_F(AppDelegateTest, TheDesktopWindowIsResizableAndRemembersItsPlace)
{
    launch(GoopixAppDelegate::WindowSizing::Desktop);
    QMainWindow *window = delegate->window();
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "the window can be resized and maximised";
    EXPECT_GE(controller()->minimumSize().width(), 320);
    EXPECT_GE(controller()->minimumSize().height(), 460);
    // A first start takes most of the screen's height in the phone's shape.
    const QRect available = window->screen()->availableGeometry();
    // With 1000 available rows the window must be between 798 and 802 high.
    EXPECT_NEAR(window->height(), available.height() * 0.8, 2.0);
    EXPECT_LT(window->width(), window->height());

    window->resize(1200, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller()->renderView()->frameSize().width, 320.0f) << "the content frame stays the phone's";
    EXPECT_EQ(controller()->renderView()->frameSize().height, 460.0f);
    // The first delegate is terminated before the next launch, which must come up at the size set
    // above.
    delegate->applicationWillTerminate(qApp);

    launch(GoopixAppDelegate::WindowSizing::Desktop);
    EXPECT_EQ(delegate->window()->size(), QSize(1200, 900));
}

TEST_F(AppDelegateTest, TurningOnTheDesktopTurnsThePictureInsideTheWindow)
{
    launch(GoopixAppDelegate::WindowSizing::Desktop);
    delegate->window()->resize(900, 700);
    QCoreApplication::processEvents();
    // The size is taken after the resize events have run; otherwise the later comparison could see
    // the old layout.
    const QSize before = controller()->size();
    controller()->ui().rotationProtectorButton->click();
    delegate->deviceOrientation()->turnLeft();
    EXPECT_EQ(controller()->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(controller()->size(), before);
    EXPECT_EQ(controller()->renderView()->frameSize().width, 460.0f);
    EXPECT_TRUE(controller()->renderView()->rotated());
}

TEST_F(AppDelegateTest, AFixedWindowKeepsItsSizeWhenTurning)
{
    launch(GoopixAppDelegate::WindowSizing::Fixed, QSize(640, 960));
    // The controller gets 940 of the 960 rows asked for, and the turn must not change that.
    EXPECT_EQ(controller()->size(), QSize(640, 940));
    controller()->ui().rotationProtectorButton->click();
    delegate->deviceOrientation()->turnLeft();
    EXPECT_EQ(controller()->size(), QSize(640, 940));
    // The content frame is now 460 wide although the view around it kept its shape, so the turn
    // happened inside the fixed window.
    EXPECT_EQ(controller()->renderView()->frameSize().width, 460.0f);
}

TEST_F(AppDelegateTest, TerminationWritesTheMeshOnce)
{
    launch();
    delegate->applicationWillTerminate(qApp);
    const QString mesh = documents.documents() + QStringLiteral("/mesh_data.dat");
    ASSERT_TRUE(QFile::exists(mesh));
    // With the first file removed, a second write would show up as a new file.
    QFile::remove(mesh);
    delegate->window()->close(); // the window's close is termination too, but it already ran
    EXPECT_FALSE(QFile::exists(mesh));
}

TEST_F(AppDelegateTest, APhotoNamedAtLaunchIsMeltedAndABadOneIsExplained)
{
    launch();
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(QColor(201, 101, 51));
    const QString path = documents.path() + QStringLiteral("/photo.jpg");
    ASSERT_TRUE(picture.save(path));
    // The pointer serves only to tell one melter from another; it is never dereferenced, as the
    // object may be gone after the next picture.
    const Goopix *before = controller()->melter().get();
    delegate->openPicture(path);
    ASSERT_NE(controller()->melter().get(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller()->melter()->imgRenderHeight(), 239);

    const Goopix *opened = controller()->melter().get();
    delegate->openPicture(documents.path() + QStringLiteral("/missing.jpg"));
    EXPECT_EQ(controller()->melter().get(), opened) << "the melt stays";
    auto *box = delegate->window()->findChild<QMessageBox *>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("does not exist")));
}
