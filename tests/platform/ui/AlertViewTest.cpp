// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks AlertView over a real parent window: its texts and modality, the index each way of
// closing reports, and what happens when it is destroyed. make() builds a two-button alert, a test
// shows and closes it, and the delegate notes who called, with which index and whether the alert
// was still visible. Reports are expected by the time the closing call returns, so no events are
// pumped before reading them. One test lets the delegate own the alert and destroy it during the
// report.
class Dismissals final : public AlertViewDelegate {
public:
    void alertViewDidDismissWithButtonIndex(AlertView *alert, int buttonIndex) override
    {
        visibleWhenTold = alert->isVisible();
        calls.push_back({alert, buttonIndex});
        // owned is null unless a test hands the alert over, so other alerts are left alone. The
        // call is recorded first, and the stored pointer dangles after the reset, so it serves for
        // comparison only.
        if (owned && alert == owned.get()) {
            owned.reset(); // the owner lets go from inside the call
        }
    }
    struct Call {
        AlertView *alert;
        int index;
    };
    std::vector<Call> calls;
    // Starts true so that a false reading can only come from a report made after the alert had
    // closed.
    bool visibleWhenTold = true;
    std::unique_ptr<AlertView> owned;
};

class AlertViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(320, 460);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    std::unique_ptr<AlertView> make()
    {
        // The cancel title comes first here: No is index 0 and Yes is index 1.
        return std::make_unique<AlertView>(QString(), QStringLiteral("Undo the melt?"), &delegate,
                                           QStringLiteral("No"), QStringList{QStringLiteral("Yes")}, &window);
    }
    QWidget window;
    // Declared after the window and so destroyed before it, which means an alert still held in
    // owned goes before the parent of its box.
    Dismissals delegate;
};

} // namespace

TEST_F(AlertViewTest, ShowsAWindowModalBoxWithItsTexts)
{
    auto alert = make();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(alert->title().isEmpty());
    EXPECT_EQ(alert->message(), QStringLiteral("Undo the melt?"));
    EXPECT_EQ(alert->buttonTitles(), (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
    alert->show();
    EXPECT_TRUE(alert->isVisible());
    QMessageBox *box = alert->messageBox();
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(box->windowTitle().isEmpty());
    EXPECT_EQ(box->text(), QStringLiteral("Undo the melt?"));
    EXPECT_EQ(box->parentWidget(), &window);
    QStringList shown;
    for (QAbstractButton *button : box->buttons()) {
        shown << button->text();
    }
    // The order of buttons in a message box follows the platform's layout, so the texts are sorted
    // before they are compared.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
}

TEST_F(AlertViewTest, EachButtonReportsItsIndexAfterClosing)
{
    for (int index : {0, 1}) {
        delegate.calls.clear();
        auto alert = make();
        alert->show();
        alert->dismissWithClickedButtonIndex(index);
        ASSERT_EQ(delegate.calls.size(), 1u);
        EXPECT_EQ(delegate.calls[0].alert, alert.get());
        EXPECT_EQ(delegate.calls[0].index, index);
        EXPECT_FALSE(delegate.visibleWhenTold);
        EXPECT_FALSE(alert->isVisible());
    }
}

TEST_F(AlertViewTest, ARealClickOnAButtonIsTheSame)
{
    auto alert = make();
    alert->show();
    QAbstractButton *yes = nullptr;
    for (QAbstractButton *button : alert->messageBox()->buttons()) {
        if (button->text() == QStringLiteral("Yes")) {
            yes = button;
        }
    }
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(yes, Qt::LeftButton);
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].index, 1);
}

TEST_F(AlertViewTest, EscapeIsCancel)
{
    auto alert = make();
    alert->show();
    QTest::keyClick(alert->messageBox(), Qt::Key_Escape);
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].index, 0);
}

TEST_F(AlertViewTest, NoSuchButtonOrNotShownDoesNothing)
{
    auto alert = make();
    alert->dismissWithClickedButtonIndex(1); // not on screen
    alert->show();
    // The indices are 0 and 1, so 2 is the first one past the end.
    alert->dismissWithClickedButtonIndex(2);
    alert->dismissWithClickedButtonIndex(-1);
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_TRUE(alert->isVisible());
}

TEST_F(AlertViewTest, TheDelegateMayDestroyTheAlertWhileBeingTold)
{
    delegate.owned = make();
    AlertView *alert = delegate.owned.get();
    alert->show();
    alert->dismissWithClickedButtonIndex(1);
    EXPECT_EQ(delegate.owned, nullptr);
    ASSERT_EQ(delegate.calls.size(), 1u);
    // Runs the pending deletions while the test is still active, so leftover work that touched the
    // destroyed alert would show up here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST_F(AlertViewTest, DestroyingAnOpenAlertClosesItWithoutTellingAnyone)
{
    auto alert = make();
    alert->show();
    // Has to be taken before the reset, since the alert can't be asked for its box afterwards.
    QPointer<QMessageBox> box = alert->messageBox();
    alert.reset();
    // Straight after the reset the box may be gone or merely hidden; once deferred deletions have
    // run it must be gone.
    EXPECT_TRUE(!box || !box->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    EXPECT_TRUE(delegate.calls.empty());
}
