// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowFixture.h"

#include "Classes/engine/Goopix.h"
#include "platform/input/Accelerometer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/web/WebView.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QToolButton>

#include <functional>
#include <vector>

namespace {

// Drives the keyboard, the menus and the accelerometer against a launched window and checks which
// screen answers them. The depth of the navigation bar tells the screens apart: 1 is the main
// screen, 2 is a page such as Help on top of it. Each test opens or closes Help and then reads the
// depth, the focus widget or the motion state. The activity indicator and the accelerometer are
// shared objects that outlive a test, so they are reset on both sides of it.
class ScreenKeysTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        NetworkActivityIndicator::shared()->setVisible(false);
        Accelerometer::sharedAccelerometer()->keyboard().layFlat();
        launch();
    }
    void TearDown() override
    {
        // The tilt is cleared while the window still stands, the indicator only after the base
        // teardown, so nothing that teardown switches on is carried into the next test.
        Accelerometer::sharedAccelerometer()->keyboard().layFlat();
        WindowFixture::TearDown();
        NetworkActivityIndicator::shared()->setVisible(false);
    }
    QWidget *page() const { return ui().flickrWebView; }
    // The keyboard may sit on a child inside the web view, and isAncestorOf() is false for the
    // widget itself, so both cases are asked. With no focus at all the answer is false.
    bool pageHasFocus() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == page() || page()->isAncestorOf(focus));
    }
    // An alert that is hidden may still be a child of the controller, so being found is not
    // enough; null means that none is on the screen.
    AlertView *visibleAlert() const
    {
        for (AlertView *alert : controller()->findChildren<AlertView *>()) {
            if (alert->isVisible()) {
                return alert;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(ScreenKeysTest, APageHidesTheBarsOwnControlsAndHelpCannotStackOnIt)
{
    QToolButton *help = ui().helpButton;
    ASSERT_TRUE(help->isVisible());
    press(Qt::Key_F1);
    ASSERT_EQ(bar()->depth(), 2) << "F1 on the main screen opens Help";
    EXPECT_TRUE(controller()->isHelpDisplayed());
    EXPECT_FALSE(help->isVisible()) << "the root item's control goes with it";

    // F1 again, wherever the focus is, the help control and the menu item: all do nothing.
    press(Qt::Key_F1);
    picture()->setFocus();
    press(Qt::Key_F1);
    help->click();
    menuItemNamed("Goopix Help")->trigger();
    // Anything the four attempts queued gets to run before the depth is read, so a second page
    // opening late would still be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar()->depth(), 2);
    EXPECT_EQ(bar()->title(), "Help");

    press(Qt::Key_Escape);
    EXPECT_EQ(bar()->depth(), 1);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(page()->isHidden());
    EXPECT_FALSE(NetworkActivityIndicator::shared()->isVisible()) << "nothing is left waiting";
    press(Qt::Key_Escape); // on the main screen Escape does nothing more
    EXPECT_EQ(bar()->depth(), 1);
}

TEST_F(ScreenKeysTest, EscapeAndAltLeftGoBackFromAPageWhateverHasTheFocus)
{
    struct Key {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {{"Esc", Qt::Key_Escape, Qt::NoModifier}, {"Alt+Left", Qt::Key_Left, Qt::AltModifier}};
    struct Focus {
        const char *name;
        std::function<void()> give;
    };
    // The focus is moved only after the page has opened. The first entry leaves it where the page
    // put it, and the third clears it, so the key has to work with no focus widget at all.
    const std::vector<Focus> focuses = {
        {"as the page opens", [] {}},
        {"the picture", [this] { picture()->setFocus(); }},
        {"nothing", [] {
             if (QApplication::focusWidget()) {
                 QApplication::focusWidget()->clearFocus();
             }
         }},
        {"the back button", [this] { bar()->backButton()->setFocus(); }},
    };
    // Two keys times four focuses give eight rounds. Each opens Help from depth 1, so a round that
    // fails to go back also spoils the start of the next.
    for (const Key &key : keys) {
        for (const Focus &focus : focuses) {
            SCOPED_TRACE(testing::Message() << key.name << ", focus on " << focus.name);
            ui().helpButton->click();
            ASSERT_EQ(bar()->depth(), 2);
            // The name is a plain char pointer; without the std::string the comparison would be of
            // addresses, not of text.
            if (std::string(focus.name) == "as the page opens") {
                EXPECT_TRUE(pageHasFocus()) << "the page takes the keyboard as it opens";
            }
            focus.give();
            QCoreApplication::processEvents();
            press(key.key, key.modifiers);
            EXPECT_EQ(bar()->depth(), 1);
            EXPECT_TRUE(page()->isHidden());
            EXPECT_EQ(QApplication::focusWidget(), picture()) << "back on the main screen, the picture has the keys";
        }
    }
    // Alt+Left on the main screen stays the keyboard's finger drag, not a way back.
    EXPECT_EQ(bar()->depth(), 1);
}

TEST_F(ScreenKeysTest, ThePictureHasTheFocusWheneverTheMainScreenShows)
{
    EXPECT_EQ(QApplication::focusWidget(), picture()) << "at start";

    // The keyboard melts at once: Alt+Right drags a finger from the ring.
    ASSERT_EQ(meltDistance(), 0.0);
    // Plain arrows tilt, as the last test shows with Left; with Alt held they move a finger
    // instead, so the distance grows from exactly 0 without any mouse event.
    press(Qt::Key_Right, Qt::AltModifier);
    press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_GT(meltDistance(), 10.0) << "the first keys melt without a click";

    // After a dialog.
    controller()->presentUndoDialog();
    QCoreApplication::processEvents();
    ASSERT_NE(visibleAlert(), nullptr);
    visibleAlert()->dismissWithClickedButtonIndex(0);
    QCoreApplication::processEvents();
    // The alert can take the activation away from the window, and the focus is looked up in the
    // active window, so the test waits for it before asking who has the keys.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    EXPECT_EQ(QApplication::focusWidget(), picture()) << "after the undo question";

    // After a page.
    press(Qt::Key_F1);
    ASSERT_EQ(bar()->depth(), 2);
    press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), picture()) << "after Help";

    // A click on a knob leaves the keys with the picture.
    QTest::mouseClick(ui().accelerometerButton, Qt::LeftButton);
    QTest::mouseClick(ui().accelerometerButton, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), picture()) << "after the wave knob";
}

TEST_F(ScreenKeysTest, ShakesAndTiltsActOnlyWhileTheMainScreenShows)
{
    Accelerometer *accelerometer = Accelerometer::sharedAccelerometer();
    press(Qt::Key_F1);
    ASSERT_EQ(bar()->depth(), 2);

    // Under the page: the Motion menu's shake and flow items and the samples of a real sensor.
    for (int i = 0; i < 3; ++i) {
        // Three shakes, each followed by 0.3 s, are more than enough to be noticed: at the end of
        // this test a single K on the main screen brings up the undo question.
        menuItemNamed("Shake")->trigger();
        advance(0.3);
    }
    menuItemNamed("Flow Left")->trigger();
    advance(0.3);
    EXPECT_EQ(accelerometer->keyboard().sidewaysTilt(), 0.0);
    // The samples carry times of their own. Each one adds 0.01 before use, so the eight samples
    // run from 9000.01 to 9000.08 in rising order while x swings between 0.9 and -0.9.
    double time = 9000.0;
    for (int i = 0; i < 4; ++i) {
        accelerometer->feedSample(AccelerationSample{0.9, 0.0, 0.0, time += 0.01});
        accelerometer->feedSample(AccelerationSample{-0.9, 0.0, 0.0, time += 0.01});
    }
    EXPECT_EQ(controller()->shakes(), 0);
    EXPECT_FALSE(controller()->undoDialogShown()) << "no undo question over Help";

    // Back on the main screen the same keys act.
    press(Qt::Key_Escape);
    ASSERT_EQ(bar()->depth(), 1);
    press(Qt::Key_Left);
    advance(0.3);
    // Left gives a negative sideways tilt, so this also proves that the 0.0 read under the page
    // was no dead reading.
    EXPECT_LT(accelerometer->keyboard().sidewaysTilt(), 0.0);
    press(Qt::Key_K);
    advance(0.5);
    EXPECT_TRUE(controller()->undoDialogShown());
}
