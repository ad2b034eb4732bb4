// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's keys and the keyboard's reach: Ctrl+O and Ctrl+S are Open and Save of picture
// and melt files, the phone's sources, the album and the service have keys of their own, the
// window names the document, Tab reaches every control with a ring around it, F10 opens the
// menus and Esc from a menu gives the keys back to the picture.
#include "WindowFixture.h"

#include "Classes/app/KeyboardReach.h"
#include "Classes/app/ScreenActions.h"
#include "Classes/app/ShareAvailability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/PreferencesDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>

#include <cstring>

namespace {

class DesktopKeysTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        launch();
    }
    void drag()
    {
        auto *view = controller()->renderView();
        view->sendTouchesBegan({Touch{1, 160, 230, 160, 230}});
        view->sendTouchesMoved({Touch{1, 175, 240, 160, 230}});
        view->sendTouchesEnded({Touch{1, 175, 240, 175, 240}});
        QCoreApplication::processEvents();
    }
    void closeDialogs()
    {
        for (QFileDialog *dialog : window()->findChildren<QFileDialog *>()) {
            dialog->reject();
        }
        QCoreApplication::processEvents();
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
};

} // namespace

TEST_F(DesktopKeysTest, EveryCommandHasItsOwnKey)
{
    struct Item {
        QAction *action;
        QKeySequence key;
    };
    const Item items[] = {
        {menuItem("openAction"), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {menuItem("saveMeltNowAction"), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {menuItem("saveMeltAction"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {menuItem("saveToAlbumAction"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {menuItem("shareAction"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
        {ScreenActions::of(controller()).action("library"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {ScreenActions::of(controller()).action("roll"), QKeySequence(Qt::CTRL | Qt::Key_R)},
    };
    for (const Item &item : items) {
        ASSERT_NE(item.action, nullptr);
        EXPECT_EQ(item.action->shortcut(), item.key) << item.action->text().toStdString();
    }
    // No key does two things.
    QHash<QString, QString> owners;
    for (QAction *action : window()->findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            const QString name = key.toString();
            EXPECT_FALSE(owners.contains(name)) << name.toStdString() << ": " << owners.value(name).toStdString()
                                                << " and " << action->text().toStdString();
            owners.insert(name, action->text());
        }
    }
}

TEST_F(DesktopKeysTest, OpenAndSaveAreTheDesktopsAndTheWindowNamesTheMelt)
{
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Goopix"));
    press(Qt::Key_O, Qt::ControlModifier);
    auto *open = window()->findChild<QFileDialog *>(QStringLiteral("openDialog"));
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isVisible());
    closeDialogs();

    // Nothing to save to yet: Save asks where, as Save As does.
    picture()->setFocus();
    press(Qt::Key_S, Qt::ControlModifier);
    auto *saveAs = window()->findChild<QFileDialog *>(QStringLiteral("saveMeltDialog"));
    ASSERT_NE(saveAs, nullptr);
    EXPECT_TRUE(saveAs->isVisible());
    closeDialogs();

    const QString path = QDir(documents.path()).filePath(QStringLiteral("mine.goopix"));
    ASSERT_TRUE(delegate->saveMeltTo(path));
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("mine.goopix — Goopix"));
    drag();
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("mine.goopix* — Goopix")) << "a changed melt is marked";

    // Save writes the file it was saved to, without asking.
    const QDateTime before = QFileInfo(path).lastModified();
    const qint64 size = QFileInfo(path).size();
    QFile(path).resize(0);
    picture()->setFocus();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window()->findChildren<QFileDialog *>().size(), 0);
    EXPECT_GT(QFileInfo(path).size(), 0);
    EXPECT_GE(QFileInfo(path).lastModified(), before);
    EXPECT_GT(size, 0);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("mine.goopix — Goopix"));

    // A picture opened is named, but never the target of Save.
    const QString photo = QDir(documents.path()).filePath(QStringLiteral("photo.png"));
    QImage(64, 48, QImage::Format_RGB32).save(photo);
    ASSERT_TRUE(delegate->openFile(photo));
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("photo.png — Goopix"));
    picture()->setFocus();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(window()->findChild<QFileDialog *>(QStringLiteral("saveMeltDialog")), nullptr);
    closeDialogs();
}

TEST_F(DesktopKeysTest, TabReachesEveryControlWithARingAroundIt)
{
    auto *reach = delegate->findChild<KeyboardReach *>();
    auto *ring = delegate->findChild<FocusRing *>();
    ASSERT_NE(reach, nullptr);
    ASSERT_NE(ring, nullptr);
    const QList<QWidget *> order = reach->tabOrder();
    ASSERT_GE(order.size(), 7);
    EXPECT_EQ(order.first(), picture());
    EXPECT_TRUE(order.contains(ui().accelerometerButton));
    EXPECT_TRUE(order.contains(ui().rotationProtectorButton));
    EXPECT_TRUE(order.contains(ui().downBar->widgetForAction(ScreenActions::of(controller()).action("save"))));
    EXPECT_EQ(order.last(), ui().helpButton);
    for (QWidget *widget : order.mid(1)) {
        EXPECT_NE(qobject_cast<QAbstractButton *>(widget), nullptr)
            << "a stop with nothing to press: " << widget->metaObject()->className();
    }

    picture()->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(ring->target(), nullptr) << "no ring until the keyboard moves the focus";
    // A source the machine lacks (the camera, here) is disabled and skipped.
    QList<QWidget *> expected;
    for (QWidget *widget : order.mid(1)) {
        if (widget->isEnabled()) {
            expected << widget;
        }
    }
    expected << picture();
    QList<QWidget *> visited;
    for (int k = 0; k < expected.size(); ++k) {
        press(Qt::Key_Tab);
        visited << QApplication::focusWidget();
        EXPECT_EQ(ring->target(), QApplication::focusWidget());
        ASSERT_NE(ring->ring(), nullptr);
        EXPECT_TRUE(ring->ring()->isVisible());
        EXPECT_TRUE(ring->ring()->geometry().intersects(QRect(QApplication::focusWidget()->mapTo(window(), QPoint(0, 0)),
                                                              QApplication::focusWidget()->size())));
    }
    EXPECT_EQ(visited, expected);

    // A click hides the ring.
    QTest::mouseClick(picture(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ring->target(), nullptr);
}

// In full screen, with the top bar gone and the bottom bar away from the pointer, Tab still
// reaches both knobs, each with its ring, and comes back to the picture.
TEST_F(DesktopKeysTest, TabReachesTheKnobsInFullScreen)
{
    delegate.reset();
    launch(GoopixAppDelegate::WindowSizing::Desktop);
    auto *ring = delegate->findChild<FocusRing *>();
    ASSERT_NE(ring, nullptr);
    delegate->setFullScreen(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->isFullScreen(); }, 2000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(ui().upBar->isHidden());
    picture()->setFocus(Qt::OtherFocusReason);
    QList<QWidget *> visited;
    const int stops = static_cast<int>(delegate->findChild<KeyboardReach *>()->tabOrder().size());
    for (int k = 0; k < stops && (visited.isEmpty() || visited.back() != picture()); ++k) {
        press(Qt::Key_Tab);
        visited << QApplication::focusWidget();
        if (visited.back() != picture()) {
            ASSERT_NE(ring->ring(), nullptr);
            EXPECT_TRUE(ring->ring()->isVisible());
            EXPECT_TRUE(visited.back()->isVisible());
        }
    }
    EXPECT_TRUE(visited.contains(ui().accelerometerButton));
    EXPECT_TRUE(visited.contains(ui().rotationProtectorButton));
    EXPECT_EQ(visited.back(), picture());
    delegate->setFullScreen(false);
}

// In full screen the keyboard reaches everything as in the window: Tab into the toolbar brings
// the bottom bar back while the keys are in it, the help control brings the top bar, neither
// moves the picture, Esc goes back to the picture and F10 opens the hidden menu bar's menus.
TEST_F(DesktopKeysTest, InFullScreenABarComesBackWhileTheKeyboardIsInIt)
{
    delegate.reset();
    launch(GoopixAppDelegate::WindowSizing::Desktop);
    auto *reach = delegate->findChild<KeyboardReach *>();
    auto *ring = delegate->findChild<FocusRing *>();
    ASSERT_NE(reach, nullptr);
    ASSERT_NE(ring, nullptr);
    delegate->setFullScreen(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->isFullScreen(); }, 2000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(ui().upBar->isHidden());
    ASSERT_TRUE(ui().downBar->isHidden()) << "the pointer is away from the bottom edge";
    ASSERT_FALSE(window()->menuBar()->isVisible());
    const QRect picturePlace = picture()->geometry();

    QList<QWidget *> expected;
    for (QWidget *widget : reach->tabOrder().mid(1)) {
        if (widget->isEnabled()) {
            expected << widget;
        }
    }
    expected << picture();
    ASSERT_TRUE(expected.contains(ui().downBar->widgetForAction(ScreenActions::of(controller()).action("save"))));
    picture()->setFocus(Qt::OtherFocusReason);
    QList<QWidget *> visited;
    for (int k = 0; k < expected.size(); ++k) {
        press(Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        visited << focus;
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus->isVisible()) << k;
        const bool inToolbar = ui().downBar->isAncestorOf(focus);
        const bool inTopBar = ui().upBar->isAncestorOf(focus);
        EXPECT_EQ(ui().downBar->isVisible(), inToolbar) << k;
        EXPECT_EQ(ui().upBar->isVisible(), inTopBar) << k;
        EXPECT_EQ(picture()->geometry(), picturePlace) << "the bars come over the picture, which stays put";
        if (focus != picture()) {
            EXPECT_EQ(ring->target(), focus);
            ASSERT_NE(ring->ring(), nullptr);
            EXPECT_TRUE(ring->ring()->isVisible());
        }
    }
    EXPECT_EQ(visited, expected);

    // Backwards from the picture: the help control, with the top bar.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), ui().helpButton);
    EXPECT_TRUE(ui().upBar->isVisible());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(ui().downBar->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(ui().downBar->isVisible());
    EXPECT_FALSE(ui().upBar->isVisible());

    // Esc leaves the toolbar for the picture, and the bar goes again.
    press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), picture());
    EXPECT_FALSE(ui().downBar->isVisible());

    // F10: the menus in one menu with the first one open, as the bar would; the bar stays
    // hidden. Esc goes back to the menus, and again gives the keys back to the picture.
    press(Qt::Key_F10);
    auto *barMenu = window()->findChild<QMenu *>(QStringLiteral("menuBarMenu"));
    ASSERT_NE(barMenu, nullptr);
    EXPECT_TRUE(barMenu->isVisible()) << "F10 opened the menus in full screen";
    QAction *first = window()->menuBar()->actions().first();
    EXPECT_EQ(barMenu->activeAction(), first);
    EXPECT_EQ(QApplication::activePopupWidget(), first->menu());
    QStringList titles;
    for (QAction *action : barMenu->actions()) {
        titles << action->text();
    }
    QStringList barTitles;
    for (QAction *action : window()->menuBar()->actions()) {
        if (action->isVisible()) {
            barTitles << action->text();
        }
    }
    EXPECT_EQ(titles, barTitles);
    EXPECT_FALSE(window()->menuBar()->isVisible());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), barMenu);
    QTest::keyClick(barMenu, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), picture());
    delegate->setFullScreen(false);
}

// Without the photo service's settings the share item is greyed, its tip says in plain words
// why and how to set it up, and its key still answers with that; set up, it is there again.
TEST_F(DesktopKeysTest, ShareIsGreyedWhileTheServiceIsNotSetUpAndItsKeyStillSaysWhy)
{
    const char *const names[] = {"GOOPIX_SERVICE_SETTINGS", "GOOPIX_SERVICE_API_KEY", "GOOPIX_SERVICE_SHARED_SECRET",
                                 "GOOPIX_SERVICE_API_ADDRESS", "GOOPIX_SERVICE_WEB_ADDRESS"};
    std::vector<std::pair<const char *, QByteArray>> saved;
    for (const char *name : names) {
        saved.emplace_back(name, qgetenv(name));
    }
    const QString missing = QDir::temp().filePath(QStringLiteral("goopix-no-such-service.conf"));
    qputenv("GOOPIX_SERVICE_SETTINGS", missing.toUtf8());
    for (const char *name : names) {
        if (std::strcmp(name, "GOOPIX_SERVICE_SETTINGS") != 0) {
            qunsetenv(name);
        }
    }
    QAction *share = menuItem("shareAction");
    ASSERT_NE(share, nullptr);
    auto *availability = share->findChild<ShareAvailability *>();
    ASSERT_NE(availability, nullptr);
    availability->refresh();
    const QString why = LocalizedStrings::text(QStringLiteral("ServiceNotSetUp")).arg(QDir::toNativeSeparators(missing));
    EXPECT_FALSE(share->isEnabled());
    EXPECT_EQ(share->toolTip(), why);
    picture()->setFocus();
    press(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    AlertView *alert = AlertView::topmostVisible();
    ASSERT_NE(alert, nullptr) << "the greyed item's key said nothing";
    EXPECT_EQ(alert->message(), why);
    alert->dismissWithClickedButtonIndex(0);

    for (const char *name : names) {
        if (std::strcmp(name, "GOOPIX_SERVICE_SETTINGS") != 0) {
            qputenv(name, "http://127.0.0.1:9");
        }
    }
    availability->refresh();
    EXPECT_TRUE(share->isEnabled());
    for (const auto &[name, value] : saved) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
}

TEST_F(DesktopKeysTest, F10OpensTheMenusAndEscGivesTheKeysBackToThePicture)
{
    picture()->setFocus();
    press(Qt::Key_F10);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "F10 opened the first menu";
    QTest::keyClick(menu, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), picture()) << "the next letter goes to the picture";
}

TEST_F(DesktopKeysTest, TheShakeSensitivityIsSaidInWords)
{
    const std::pair<double, const char *> words[] = {{0.1, "high"}, {0.25, "high"}, {0.4, "medium"}, {0.8, "medium"}, {0.85, "low"}, {2.0, "low"}};
    PreferencesDialog dialog(window());
    for (const auto &[g, word] : words) {
        dialog.setShakeSensitivity(g);
        EXPECT_EQ(dialog.sensitivityWordLabel()->text(), QLatin1String(word)) << g;
    }
}

TEST_F(DesktopKeysTest, TheAboutBoxHasTheLicenceTheWarrantyNoticeAndTheAddress)
{
    QAction *about = menuItemNamed(QStringLiteral("About Goopix"));
    ASSERT_NE(about, nullptr);
    about->trigger();
    auto *box = window()->findChild<QMessageBox *>(QStringLiteral("aboutBox"));
    ASSERT_NE(box, nullptr);
    const QString text = box->informativeText();
    for (const char *part : {"GNU General Public License", "version 3", "NO WARRANTY", "https://www.gnu.org/licenses/gpl-3.0.html",
                             GOOPIX_HOMEPAGE}) {
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
    }
    box->close();
}
