// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop window's chrome: no phone status strip, the picture between the bars while they
// show, and in full screen no menu bar and no top bar, with the bottom bar there while the
// pointer is near it. The phone's screen keeps its bars over the picture.
#include "WindowFixture.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/web/WebView.h"

#include <QCursor>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

class DesktopChromeTest : public WindowFixture {
protected:
    void launchAs(GoopixAppDelegate::WindowSizing sizing)
    {
        delegate = std::make_unique<GoopixAppDelegate>();
        delegate->setWindowSizing(sizing, QSize(320, 480));
        delegate->applicationDidFinishLaunching(qApp);
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QCoreApplication::processEvents();
    }
    QRect pictureFrame() const { return picture()->geometry(); }
};

} // namespace

TEST_F(DesktopChromeTest, ThePictureLiesBetweenTheBarsWhileTheyShow)
{
    launchAs(GoopixAppDelegate::WindowSizing::Desktop);
    window()->resize(700, 900);
    QCoreApplication::processEvents();
    EXPECT_FALSE(delegate->statusBar()->isVisible()) << "no phone status strip, no clock";
    const QRect screen = controller()->rect();
    EXPECT_EQ(pictureFrame(), screen.adjusted(0, 44, 0, -44));
    EXPECT_FALSE(pictureFrame().intersects(ui().upBar->geometry()));
    EXPECT_FALSE(pictureFrame().intersects(ui().downBar->geometry()));

    controller()->hideBars(true);
    EXPECT_EQ(pictureFrame(), controller()->rect()) << "with the bars hidden the picture has it all";
    controller()->hideBars(false);
    EXPECT_EQ(pictureFrame(), controller()->rect().adjusted(0, 44, 0, -44));

    // A message still comes, over the top, and goes.
    delegate->statusBar()->showMessage(QStringLiteral("a message"), 50);
    EXPECT_TRUE(delegate->statusBar()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !delegate->statusBar()->isVisible(); }, 2000));
}

TEST_F(DesktopChromeTest, FullScreenHidesTheMenuAndTopBarsAndTheBottomBarComesNearTheEdge)
{
    launchAs(GoopixAppDelegate::WindowSizing::Desktop);
    delegate->setFullScreen(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->isFullScreen(); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window()->menuBar()->isVisible());
    EXPECT_TRUE(ui().upBar->isHidden());
    EXPECT_EQ(pictureFrame(), controller()->rect());
    // The menus' keys still work: F11 leaves full screen.
    QCursor::setPos(window()->mapToGlobal(window()->rect().center()));
    QTest::qWait(250);
    EXPECT_TRUE(ui().downBar->isHidden()) << "the pointer is away from the bottom";
    QCursor::setPos(controller()->mapToGlobal(QPoint(controller()->width() / 2, controller()->height() - 10)));
    if (QCursor::pos() == controller()->mapToGlobal(QPoint(controller()->width() / 2, controller()->height() - 10))) {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !ui().downBar->isHidden(); }, 2000)) << "near the bottom it comes";
        EXPECT_EQ(pictureFrame(), controller()->rect()) << "over the picture, which stays";
    }
    picture()->setFocus();
    QTest::keyClick(picture(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !delegate->isFullScreen(); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window()->menuBar()->isVisible());
    EXPECT_FALSE(ui().upBar->isHidden());
    EXPECT_FALSE(ui().downBar->isHidden());
    EXPECT_EQ(pictureFrame(), controller()->rect().adjusted(0, 44, 0, -44));
}

// In full screen a page (help) keeps the top bar with its way back, so no strip of the picture
// shows above the page and the user sees how to return; back on the picture the bar goes.
TEST_F(DesktopChromeTest, InFullScreenAPageKeepsTheTopBarWithItsWayBack)
{
    launchAs(GoopixAppDelegate::WindowSizing::Desktop);
    delegate->setFullScreen(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->isFullScreen(); }, 2000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(ui().upBar->isHidden());
    auto *web = controller()->findChild<WebView *>(QStringLiteral("flickrWebView"));
    ASSERT_NE(web, nullptr);

    controller()->helpButtonPressed();
    QCoreApplication::processEvents();
    ASSERT_TRUE(controller()->isHelpDisplayed());
    EXPECT_TRUE(ui().upBar->isVisible()) << "the page's top bar";
    EXPECT_TRUE(ui().upBar->backButton()->isVisible()) << "its way back";
    EXPECT_TRUE(web->isVisible());
    EXPECT_LE(web->geometry().top(), ui().upBar->geometry().bottom() + 1) << "nothing between the bar and the page";
    EXPECT_EQ(web->geometry().bottom(), controller()->rect().bottom());
    EXPECT_FALSE(window()->menuBar()->isVisible());

    press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller()->isHelpDisplayed());
    EXPECT_TRUE(ui().upBar->isHidden()) << "back on the picture the bar goes";
    EXPECT_TRUE(delegate->isFullScreen());
    delegate->setFullScreen(false);
}

// The top bar names the document as the window does, also once a page (help) has come and gone.
TEST_F(DesktopChromeTest, TheTopBarNamesTheDocumentAgainAfterAPage)
{
    launchAs(GoopixAppDelegate::WindowSizing::Desktop);
    const QString photo = QDir(documents.path()).filePath(QStringLiteral("photo.png"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(photo));
    ASSERT_TRUE(delegate->openFile(photo));
    EXPECT_EQ(ui().upBar->title(), QStringLiteral("photo.png"));

    controller()->helpButtonPressed();
    QCoreApplication::processEvents();
    ASSERT_TRUE(controller()->isHelpDisplayed());
    press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_FALSE(controller()->isHelpDisplayed());
    EXPECT_EQ(ui().upBar->title(), QStringLiteral("photo.png"));
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("photo.png — Goopix"));
}

TEST_F(DesktopChromeTest, ThePhonesScreenKeepsItsBarsOverThePicture)
{
    for (const auto sizing : {GoopixAppDelegate::WindowSizing::Phone, GoopixAppDelegate::WindowSizing::Fixed}) {
        launchAs(sizing);
        EXPECT_TRUE(delegate->statusBar()->isVisible());
        EXPECT_EQ(pictureFrame(), controller()->rect());
        EXPECT_EQ(window()->windowTitle(), QStringLiteral("Goopix"));
        EXPECT_EQ(ui().upBar->title(), QStringLiteral("Goopix"));
        delegate.reset();
    }
}

// The desktop's bars are opaque, so the picture beneath the bottom bar in full screen (or any
// page) never shows through as a lighter band; the phone's bars keep their translucency.
TEST_F(DesktopChromeTest, TheDesktopBarsAreOpaqueAndThePhonesKeepTheirLook)
{
    // The bar drawn over white and over black: what lies beneath shows through where they differ.
    const auto showsThrough = [](QWidget *bar) {
        QImage overWhite(bar->size(), QImage::Format_ARGB32_Premultiplied);
        overWhite.fill(Qt::white);
        QImage overBlack(bar->size(), QImage::Format_ARGB32_Premultiplied);
        overBlack.fill(Qt::black);
        bar->render(&overWhite, QPoint(), QRegion(), QWidget::DrawChildren);
        bar->render(&overBlack, QPoint(), QRegion(), QWidget::DrawChildren);
        return overWhite != overBlack;
    };
    const struct {
        GoopixAppDelegate::WindowSizing sizing;
        bool opaque;
    } cases[] = {{GoopixAppDelegate::WindowSizing::Desktop, true}, {GoopixAppDelegate::WindowSizing::Phone, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opaque);
        launchAs(c.sizing);
        for (QWidget *bar : {static_cast<QWidget *>(ui().upBar), static_cast<QWidget *>(ui().downBar)}) {
            SCOPED_TRACE(bar->objectName().toStdString());
            EXPECT_EQ(showsThrough(bar), !c.opaque);
        }
        delegate.reset();
    }
}
