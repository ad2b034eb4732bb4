// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowFixture.h"

#include "Classes/app/ScreenActions.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/PreferencesDialog.h"
#include "platform/ui/StatusBar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// Looks the words up as the application's own string table gives them, so a check holds the window
// to the entry with that key.
QString text(const char *key) { return LocalizedStrings::text(QString::fromLatin1(key)); }

// Each test starts with the phone-sized window launched and active. The tests act through keys,
// menu items and clicks, then compare what the controller holds with what the menu marks, buttons
// and status strip show.
class WindowControlsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        launch();
    }
    // As a number, so that it compares directly with the digit at the end of the menu items'
    // object names: 1 is upright, 3 and 4 are the two landscapes.
    int orientation() const { return static_cast<int>(controller()->interfaceOrientation()); }
    // The Device menu's check marks: the orientation shown as checked, 0 for none or several.
    int checkedOrientation() const
    {
        int checked = 0;
        for (int o : {1, 3, 4}) {
            QAction *item = window()->findChild<QAction *>(QStringLiteral("orientationItem%1").arg(o));
            EXPECT_NE(item, nullptr);
            if (item && item->isCheckable() && item->isChecked()) {
                // A second mark spoils the result: with 1 and 3 both checked the value goes from 0
                // to 1 to -1, which equals no orientation a test expects.
                checked = checked == 0 ? o : -1;
            }
        }
        return checked;
    }
    // A missing or uncheckable item reads as unlocked.
    bool lockChecked() const
    {
        QAction *item = menuItem("rotationLockItem");
        return item && item->isCheckable() && item->isChecked();
    }
    QString strip() const { return delegate->statusBar()->message(); }
    // Null when the toolbar has no tool button for the action, so the caller asserts on it first.
    QToolButton *toolButtonFor(QAction *action) const
    {
        return qobject_cast<QToolButton *>(ui().downBar->widgetForAction(action));
    }
};

} // namespace

// The test is one sequence: each part starts with the orientation and the lock that the part
// before left behind.
TEST_F(WindowControlsTest, ARefusedTurnSaysWhyAndEachAcceptedPressTurnsAQuarter)
{
    ASSERT_EQ(orientation(), 1);
    EXPECT_EQ(checkedOrientation(), 1);
    EXPECT_TRUE(lockChecked()) << "the lock is on at start";

    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(orientation(), 1);
    EXPECT_EQ(strip(), text("RotationLocked"));
    // The lookup alone would pass with any words in the table; this pins the sentence and the key
    // it names.
    EXPECT_EQ(strip(), "Rotation is locked: press L");

    // L releases the lock, which both the menu mark and the controller must show before the turns
    // below can be accepted.
    press(Qt::Key_L);
    EXPECT_FALSE(lockChecked());
    EXPECT_FALSE(controller()->rotationLocked());

    // Each accepted press a quarter in its direction, from where the screen stands.
    struct Step {
        bool left;
        // The orientation after the press; for a refused press it is the one before it.
        int orientation;
        const char *refusal; // or nullptr
    };
    // The order matters, as each row turns on from the last: 1 to 3, refused at 3, back to 1, on
    // to 4, refused at 4, back to 1.
    const Step steps[] = {
        {true, 3, nullptr},            // landscape
        {true, 3, "NoUpsideDown"},     // the next quarter would stand it on its head
        {false, 1, nullptr},           // and this press turns back at once
        {false, 4, nullptr},
        {false, 4, "NoUpsideDown"},
        {true, 1, nullptr},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << (step.left ? "Ctrl+Left to " : "Ctrl+Right to ") << step.orientation);
        // Emptied first, so that a refusal from the row before can't be taken for this one's, and
        // an accepted press must leave the strip empty.
        delegate->statusBar()->showMessage(QString());
        press(step.left ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(orientation(), step.orientation);
        EXPECT_EQ(checkedOrientation(), step.orientation);
        // The controller's size swaps its sides in either landscape.
        EXPECT_EQ(controller()->size(), step.orientation == 1 ? QSize(320, 460) : QSize(460, 320));
        EXPECT_EQ(strip(), step.refusal ? text(step.refusal) : QString());
    }

    // The menu's orientation items turn as well.
    menuItem("orientationItem4")->trigger();
    EXPECT_EQ(orientation(), 4);
    EXPECT_EQ(checkedOrientation(), 4);
    menuItem("orientationItem1")->trigger();
    EXPECT_EQ(orientation(), 1);

    // Wave mode holds the screen and locks it.
    press(Qt::Key_W);
    // The lock was released by L above, so this mark comes from wave mode.
    EXPECT_TRUE(lockChecked());
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(orientation(), 1);
    // The reason differs from the plain lock's, since L is not what holds the screen here.
    EXPECT_EQ(strip(), text("WaveModeHoldsTurn"));
    // Triggering a checkable action changes its mark before the handlers run, so a refusal has to
    // put the mark back.
    menuItem("orientationItem3")->trigger();
    EXPECT_EQ(orientation(), 1);
    EXPECT_EQ(checkedOrientation(), 1) << "a refused choice keeps the mark where the screen stands";
}

// Checks the action and its toolbar button separately, since the button is what the user sees.
TEST_F(WindowControlsTest, TheModeControlsShowTheirStateAndTheirTipsNameTheKeys)
{
    QToolButton *wobble = toolButtonFor(ScreenActions::of(controller()).action("animation"));
    ASSERT_NE(wobble, nullptr);
    EXPECT_TRUE(wobble->isCheckable());
    EXPECT_FALSE(wobble->isChecked());
    press(Qt::Key_A);
    EXPECT_TRUE(ScreenActions::of(controller()).action("animation")->isChecked());
    EXPECT_TRUE(wobble->isChecked()) << "the toolbar shows the wobble is on";
    // The state must also hold while the wobble runs, here for half a second of virtual time.
    advance(0.5);
    EXPECT_TRUE(wobble->isChecked());
    press(Qt::Key_A);
    EXPECT_FALSE(wobble->isChecked());

    // Clicked on, the wobble control shows the state it really has.
    wobble->click();
    EXPECT_TRUE(wobble->isChecked());
    ScreenActions::of(controller()).action("save")->trigger(); // the menu stops the wobble
    EXPECT_FALSE(wobble->isChecked());
    // Closes the menu that save opened; left open, the popup could take the keys that follow.
    // Without a popup the key goes to the window.
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : window(), Qt::Key_Escape);

    QAbstractButton *wave = ui().accelerometerButton;
    EXPECT_FALSE(wave->isChecked());
    press(Qt::Key_W);
    EXPECT_TRUE(wave->isChecked());
    // Wave mode locks the rotation, and the lock's own button has to show it too.
    EXPECT_TRUE(ui().rotationProtectorButton->isChecked());
    wave->click();
    EXPECT_FALSE(wave->isChecked());
    // Click and Tab focus are separate bits of the policy, so one can be absent while the other is
    // set.
    EXPECT_FALSE(wave->focusPolicy() & Qt::ClickFocus) << "a click leaves no focus frame on the knob";
    EXPECT_TRUE(wave->focusPolicy() & Qt::TabFocus) << "the keyboard reaches the knob";

    struct Tip {
        QString tip;
        const char *key;
    };
    // The brackets of the first two keys are left open, so the tip may name more after A or W; the
    // others must match up to the closing bracket.
    const Tip tips[] = {
        {ScreenActions::of(controller()).action("animation")->toolTip(), "(A"},      {wave->toolTip(), "(W"},
        {ui().rotationProtectorButton->toolTip(), "(L)"}, {ScreenActions::of(controller()).action("undo")->toolTip(), "(U)"},
        {ui().helpButton->toolTip(), "(F1)"},          {ScreenActions::of(controller()).action("save")->toolTip(), "(Ctrl+Alt+S)"},
    };
    for (const Tip &t : tips) {
        EXPECT_TRUE(t.tip.contains(QLatin1String(t.key))) << t.tip.toStdString();
    }
}

TEST_F(WindowControlsTest, PreferencesApplyAtOnceWhereTheyCanAndSayWhichWaits)
{
    // The starting values are pinned, so that the values read after Ok can only come from the
    // dialog.
    ASSERT_EQ(controller()->sensitivity(), 0.4f);
    ASSERT_FALSE(controller()->editingAllowed());
    press(Qt::Key_Comma, Qt::ControlModifier);
    // The key press returns while the dialog is still open, which lets the test fill it in from
    // here.
    auto *dialog = window()->findChild<PreferencesDialog *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    // The label is found by its words, so it may stand anywhere in the dialog.
    bool says = false;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        says = says || label->text() == text("PreferencesApply");
    }
    EXPECT_TRUE(says) << "the dialog says which choice waits for the next start";

    dialog->setShakeSensitivity(1.2);
    dialog->setMoveAndScale(true);
    dialog->setStartImage(true);
    dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
    QCoreApplication::processEvents();
    // The dialog takes a double and the controller holds a float, so 1.2 must arrive as exactly
    // 1.2f.
    EXPECT_EQ(controller()->sensitivity(), 1.2f);
    EXPECT_TRUE(controller()->editingAllowed());
    EXPECT_NE(controller()->melter(), nullptr) << "the melt on screen stays";
    EXPECT_EQ(window()->focusWidget(), picture()) << "the keys go back to the picture";
    // The dialog had the activation; the next shortcut needs the main window active again.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

    // Cancel changes nothing.
    press(Qt::Key_Comma, Qt::ControlModifier);
    // Looked up again, since the pointer from the first opening may no longer be valid.
    dialog = window()->findChild<PreferencesDialog *>();
    ASSERT_NE(dialog, nullptr);
    dialog->setShakeSensitivity(0.7);
    dialog->buttonBox()->button(QDialogButtonBox::Cancel)->click();
    QCoreApplication::processEvents();
    // The 0.7 is dropped and the value accepted earlier stays.
    EXPECT_EQ(controller()->sensitivity(), 1.2f);
}
