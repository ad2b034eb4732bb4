// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActionSheetDelegate.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Drives ActionSheet over a real main window with a bottom toolbar, covering its titles and
// indices, its placement, the ways of leaving it and its lifetime. The fixture shows the window,
// saveSheet() builds a three-button sheet wired to the recording delegate, and the tests then act
// on it through clickButtonAtIndex() or synthetic input on its menu. Reports are read only after
// settle(), because part of the menu's work is deferred. The delegate belongs to the fixture and
// keeps its record across sheets, so a test that loops has to clear it.
class RecordingDelegate : public ActionSheetDelegate {
public:
    void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) override
    {
        sheets.push_back(sheet);
        indices.push_back(buttonIndex);
        // Runs after both pushes, so the record is complete even when the callback deletes the
        // sheet. Nothing may touch the sheet after this call.
        if (then) {
            then(sheet);
        }
    }
    std::vector<ActionSheet *> sheets;
    std::vector<int> indices;
    std::function<void(ActionSheet *)> then;
};

class ActionSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        window->resize(320, 460);
        toolbar = new QToolBar(window.get());
        window->addToolBar(Qt::BottomToolBarArea, toolbar);
        toolbar->addAction(QStringLiteral("Save"));
        window->show();
        // Placement is checked in global coordinates, so the window must really be on screen. A
        // fatal failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<ActionSheet> saveSheet()
    {
        // The empty third title gives no destructive button, so Device is 0, Flickr is 1 and
        // Cancel is 2. The expected indices in the tests rest on this order.
        return std::make_unique<ActionSheet>(QStringLiteral("Save to..."), &delegate, QStringLiteral("Cancel"),
                                             QString(), QStringList{QStringLiteral("Device"), QStringLiteral("Flickr")});
    }
    // Lets the menu's deferred work (the cancel report, deferred deletes) run.
    static void settle()
    {
        QCoreApplication::processEvents();
        // processEvents() alone does not carry out deleteLater() requests made outside an event
        // loop, so they are sent explicitly. The pass before lets queued work run and post such
        // requests; the pass after handles whatever the deletions post.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static QAction *actionTitled(QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    std::unique_ptr<QMainWindow> window;
    QToolBar *toolbar = nullptr;
    RecordingDelegate delegate;
};

} // namespace

TEST_F(ActionSheetTest, ButtonsStandInOrderWithCancelLast)
{
    auto sheet = saveSheet();
    EXPECT_EQ(sheet->title(), "Save to...");
    EXPECT_EQ(sheet->buttonTitles(), (QStringList{"Device", "Flickr", "Cancel"}));
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->destructiveButtonIndex(), -1);

    // With a destructive title the other buttons move down by one: Delete is 0, Keep is 1 and
    // Cancel is 2.
    ActionSheet destructive(QStringLiteral("Photo"), &delegate, QStringLiteral("Cancel"), QStringLiteral("Delete"),
                            {QStringLiteral("Keep")});
    EXPECT_EQ(destructive.buttonTitles(), (QStringList{"Delete", "Keep", "Cancel"}));
    EXPECT_EQ(destructive.destructiveButtonIndex(), 0);
    EXPECT_EQ(destructive.cancelButtonIndex(), 2);

    // The title is shown but cannot be chosen.
    QAction *caption = actionTitled(sheet->menu(), QStringLiteral("Save to..."));
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->isEnabled());
}

TEST_F(ActionSheetTest, ShowsAboveTheToolbarAndIsFoundOnScreen)
{
    auto sheet = saveSheet();
    EXPECT_EQ(ActionSheet::visibleSheet(), nullptr);
    sheet->showFromToolbar(toolbar);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(ActionSheet::visibleSheet(), sheet.get());

    const QRect menu = sheet->menu()->geometry();
    const QRect bar(toolbar->mapToGlobal(QPoint(0, 0)), toolbar->size());
    // QRect::bottom() is the last row inside the rectangle, so a menu ending right above a bar at
    // y 400 gives 399.
    EXPECT_LE(menu.bottom(), bar.top());
    // The two pixels absorb integer rounding when the menu and the bar differ in width.
    EXPECT_NEAR(menu.center().x(), bar.center().x(), 2);

    sheet->clickButtonAtIndex(2);
    settle();
    EXPECT_EQ(ActionSheet::visibleSheet(), nullptr);
}

TEST_F(ActionSheetTest, EachWayOfLeavingReportsOneIndex)
{
    struct Case {
        const char *name;
        std::function<void(ActionSheet &)> leave;
        int expected;
    };
    const std::vector<Case> cases = {
        {"script chooses Flickr", [](ActionSheet &s) { s.clickButtonAtIndex(1); }, 1},
        {"Escape", [](ActionSheet &s) { QTest::keyClick(s.menu(), Qt::Key_Escape); }, 2},
        {"Return on the first button", [](ActionSheet &s) { QTest::keyClick(s.menu(), Qt::Key_Return); }, 0},
        {"Down, Return",
         [](ActionSheet &s) {
             // Return alone picks index 0, so the first button is already current when the sheet
             // opens and one Down leads to 1.
             QTest::keyClick(s.menu(), Qt::Key_Down);
             QTest::keyClick(s.menu(), Qt::Key_Return);
         },
         1},
        {"Down twice reaches Cancel past the separator",
         [](ActionSheet &s) {
             QTest::keyClick(s.menu(), Qt::Key_Down);
             QTest::keyClick(s.menu(), Qt::Key_Down);
             QTest::keyClick(s.menu(), Qt::Key_Return);
         },
         2},
        {"mouse on Device",
         [](ActionSheet &s) {
             QMenu *menu = s.menu();
             QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actionTitled(menu, "Device")).center());
         },
         0},
        {"click beside the menu", [](ActionSheet &s) { QTest::mouseClick(s.menu(), Qt::LeftButton, {}, QPoint(-20, -20)); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the indices are cleared, so each pass can expect exactly one. The sheets pile up,
        // which is why the check below looks at back().
        delegate.indices.clear();
        auto sheet = saveSheet();
        sheet->showFromToolbar(toolbar);
        ASSERT_TRUE(sheet->isVisible());
        c.leave(*sheet);
        settle();
        EXPECT_FALSE(sheet->isVisible());
        ASSERT_EQ(delegate.indices.size(), 1u);
        EXPECT_EQ(delegate.indices.front(), c.expected);
        EXPECT_EQ(delegate.sheets.back(), sheet.get());
    }
}

TEST_F(ActionSheetTest, ChoosingWhenNotShownDoesNothing)
{
    auto sheet = saveSheet();
    sheet->clickButtonAtIndex(0);
    sheet->showFromToolbar(toolbar);
    // Valid indices are 0 to 2, so 3 is one past the end and -1 lies before the start. Neither may
    // close the sheet or report.
    sheet->clickButtonAtIndex(3);
    sheet->clickButtonAtIndex(-1);
    settle();
    EXPECT_TRUE(delegate.indices.empty());
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(ActionSheetTest, DeletesItselfAfterDismissalWhenAsked)
{
    // Ownership is given up because the sheet will delete itself. QPointer turns null when that
    // happens, so the test can look without touching freed memory.
    QPointer<ActionSheet> sheet = saveSheet().release();
    sheet->setDeleteOnDismiss(true);
    sheet->showFromToolbar(toolbar);
    sheet->clickButtonAtIndex(0);
    settle();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(delegate.indices, std::vector<int>{0});
}

TEST_F(ActionSheetTest, DelegateMayDestroyTheSheetWhenTold)
{
    ActionSheet *sheet = saveSheet().release();
    // Deletes the sheet from inside its own report. From settle() on, the local pointer may
    // dangle, so only the delegate's record and the static lookup are used.
    delegate.then = [](ActionSheet *s) { delete s; };
    sheet->showFromToolbar(toolbar);
    QTest::keyClick(sheet->menu(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(delegate.indices, std::vector<int>{2});
    EXPECT_EQ(ActionSheet::visibleSheet(), nullptr);
}

TEST_F(ActionSheetTest, ShownAgainAfterDismissalReportsAgain)
{
    auto sheet = saveSheet();
    sheet->showFromToolbar(toolbar);
    sheet->clickButtonAtIndex(1);
    settle();
    sheet->showFromToolbar(toolbar);
    ASSERT_TRUE(sheet->isVisible());
    QTest::keyClick(sheet->menu(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(delegate.indices, (std::vector<int>{1, 2}));
}
